/*
 * Supplies an in-memory file system for tests. Files are shared Node objects kept in a path map
 * inside one shared State, and each handle keeps its own references to both. Each Node holds the
 * bytes reads see and the bytes a lossy restart keeps; flush copies the first into the second.
 * Before every operation a handle checks that the system is not down and that no restart has
 * happened since it was opened. Reads, writes and flushes bump counters shared by all files, and a
 * fault fires when its kind and number match.
 */
#include "memory_file.h"

#include <algorithm>
#include <cstring>

namespace quil::db {

namespace {

struct Node {
  std::vector<uint8_t> data;     // what reads see
  std::vector<uint8_t> durable;  // what survives a crash that loses unflushed writes
  bool readOnly = false;
};

}  // namespace

struct MemoryFileSystem::State {
  std::map<std::string, std::shared_ptr<Node>> files;
  Fault fault = Fault::kNone;
  uint64_t faultAt = 0;
  uint32_t keepBytes = 0;
  uint64_t writes = 0, reads = 0, flushes = 0;
  bool down = false;
  uint64_t generation = 0;  // a restart kills every handle of an earlier one

  // Only one fault is armed at a time, and it fires on a single numbered operation.
  bool hits(Fault kind, uint64_t number) const { return fault == kind && faultAt == number; }
};

namespace {

class MemoryFile : public StorageFile {
 public:
  // The generation is captured at open; a later restart raises the State's generation, so this
  // handle then fails every call.
  MemoryFile(std::shared_ptr<MemoryFileSystem::State> state, std::shared_ptr<Node> node,
             bool writable)
      : state_(std::move(state)),
        node_(std::move(node)),
        writable_(writable),
        generation_(state_->generation) {}

  bool readAt(uint32_t offset, void* data, uint32_t size) override {
    if (!alive()) return false;
    // The read is counted before the fault check. A read past the end fails but does not change
    // the file.
    if (state_->hits(MemoryFileSystem::Fault::kFailRead, ++state_->reads)) return false;
    const auto& bytes = node_->data;
    if (uint64_t(offset) + size > bytes.size()) return false;
    if (size) std::memcpy(data, bytes.data() + offset, size);
    return true;
  }

  bool writeAt(uint32_t offset, const void* data, uint32_t size) override {
    if (!alive() || !writable_) return false;
    // Every write on a live, writable handle takes a number, even one a fault then stops.
    const uint64_t number = ++state_->writes;
    using F = MemoryFileSystem::Fault;
    // A failed write returns before any byte changes; the system stays up.
    if (state_->hits(F::kFailWrite, number)) return false;
    if (state_->hits(F::kCrash, number)) {
      state_->down = true;
      return false;
    }
    uint32_t put = size;
    const bool tear = state_->hits(F::kTear, number);
    // For example, an 8200-byte write torn at keepBytes 100 stores 100 bytes and grows the file
    // only to offset + 100.
    if (tear) put = std::min(size, state_->keepBytes);
    auto& bytes = node_->data;
    // Writing past the end grows the file; any gap between the old end and the offset is
    // zero-filled by the resize.
    if (uint64_t(offset) + size > bytes.size() && !tear) bytes.resize(size_t(offset) + size);
    if (uint64_t(offset) + put > bytes.size()) bytes.resize(size_t(offset) + put);
    if (put) std::memcpy(bytes.data() + offset, data, put);
    if (tear) {
      state_->down = true;
      return false;
    }
    return true;
  }

  bool length(uint64_t* out) override {
    if (!alive()) return false;
    *out = node_->data.size();
    return true;
  }

  // A length change is neither counted nor subject to faults, and it becomes durable only at the
  // next flush.
  bool setLength(uint32_t length) override {
    if (!alive() || !writable_) return false;
    node_->data.resize(length);
    return true;
  }

  bool flush() override {
    if (!alive()) return false;
    // A failed flush leaves the durable copy as it was.
    if (state_->hits(MemoryFileSystem::Fault::kFailFlush, ++state_->flushes)) return false;
    node_->durable = node_->data;
    return true;
  }

 private:
  bool alive() const { return !state_->down && generation_ == state_->generation; }

  std::shared_ptr<MemoryFileSystem::State> state_;
  std::shared_ptr<Node> node_;
  bool writable_;
  uint64_t generation_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

std::unique_ptr<StorageFile> MemoryFileSystem::open(const std::string& path, OpenMode mode) {
  if (state_->down) return nullptr;
  auto it = state_->files.find(path);
  if (mode == OpenMode::kCreate) {
    // Creating replaces the path with a fresh, empty node, including its durable copy. Handles on
    // the old node keep it but are no longer reached through the path.
    if (it != state_->files.end() && it->second->readOnly) return nullptr;
    auto node = std::make_shared<Node>();
    state_->files[path] = node;
    return std::make_unique<MemoryFile>(state_, node, true);
  }
  if (it == state_->files.end()) return nullptr;
  // A read-only file can still be opened for reading.
  if (mode == OpenMode::kReadWrite && it->second->readOnly) return nullptr;
  return std::make_unique<MemoryFile>(state_, it->second, mode == OpenMode::kReadWrite);
}

bool MemoryFileSystem::exists(const std::string& path) {
  return !state_->down && state_->files.count(path) != 0;
}

bool MemoryFileSystem::remove(const std::string& path) {
  if (state_->down) return false;
  return state_->files.erase(path) != 0;
}

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  if (state_->down) return false;
  auto it = state_->files.find(from);
  if (it == state_->files.end()) return false;
  auto node = it->second;
  state_->files.erase(it);
  // Any file already at the target is replaced, and open handles follow the moved node.
  state_->files[to] = node;
  return true;
}

// Arming a fault replaces the previous one.
void MemoryFileSystem::setFault(Fault fault, uint64_t at, uint32_t keepBytes) {
  state_->fault = fault;
  state_->faultAt = at;
  state_->keepBytes = keepBytes;
}

// Clears the counters but not the armed fault, whose number then counts from this call.
void MemoryFileSystem::resetCounters() { state_->writes = state_->reads = state_->flushes = 0; }
uint64_t MemoryFileSystem::writes() const { return state_->writes; }
uint64_t MemoryFileSystem::reads() const { return state_->reads; }
uint64_t MemoryFileSystem::flushes() const { return state_->flushes; }
bool MemoryFileSystem::down() const { return state_->down; }

void MemoryFileSystem::restart(bool loseUnflushed) {
  for (auto& entry : state_->files) {
    Node& node = *entry.second;
    // Either way data and durable agree afterwards, so a second restart changes no file.
    if (loseUnflushed)
      node.data = node.durable;
    else
      node.durable = node.data;
  }
  state_->down = false;
  state_->fault = Fault::kNone;
  ++state_->generation;
}

// Bypasses faults and the down state; the vector returned is the node's live data, so edits show
// through open handles.
std::vector<uint8_t>* MemoryFileSystem::contents(const std::string& path) {
  auto it = state_->files.find(path);
  return it == state_->files.end() ? nullptr : &it->second->data;
}

void MemoryFileSystem::setContents(const std::string& path, std::vector<uint8_t> bytes) {
  auto node = std::make_shared<Node>();
  // The given bytes count as already flushed.
  node->durable = bytes;
  node->data = std::move(bytes);
  state_->files[path] = node;
}

void MemoryFileSystem::setReadOnly(const std::string& path, bool readOnly) {
  auto it = state_->files.find(path);
  if (it != state_->files.end()) it->second->readOnly = readOnly;
}

}  // namespace quil::db
