// Linking the code image: every call site of a name is threaded into a chain
// through the displacement fields of its call instructions; linking walks the
// link records once and points each chain at its routine. Portable: the code
// base is a 32-bit address, and whatever needs the platform (run-time entry
// points, external libraries) is asked of a LinkTargets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil {

struct CodeImage {
  uint8_t* bytes;
  uint32_t length;
  uint32_t base;  // address at which the bytes run
};

class LinkTargets {
 public:
  virtual ~LinkTargets() = default;
  // Address of the run-time routine of that name, or 0 when there is none.
  virtual uint32_t runtimeRoutine(const std::string& name) = 0;
  // Address of a routine of an external library. On failure returns false and
  // sets *failure to the text to show.
  virtual bool libraryRoutine(const std::string& library, const std::string& routine,
                              uint32_t* address, std::string* failure) = 0;
};

// A plug-in member's chain, filled once plug-ins have registered.
struct DeferredLink {
  std::string name;  // without the leading "!"
  uint32_t head;
};

class Linker {
 public:
  explicit Linker(const CodeImage& code) : code_(code), claimed_(code.length, false) {}

  // Processes the link records. dataLength bounds the data offsets that
  // data-address records may hold. Returns false with the text to show in
  // *failure on the first record that cannot be linked; a damaged record or
  // chain (outside the code image, not a call, looping, shared by two chains)
  // is refused before anything of it is patched.
  bool link(const uint8_t* records, uint32_t length, uint32_t dataBase, uint32_t dataLength,
            LinkTargets& targets, std::string* failure);

  // Plug-in member chains, newest first.
  const std::vector<DeferredLink>& deferred() const { return deferred_; }

  // Fills every deferred chain with the address resolve() gives for its name
  // (0 when nothing is found: reported through unresolved) and empties the list.
  template <class Resolve, class Unresolved>
  void resolveDeferred(Resolve resolve, Unresolved unresolved) {
    for (const DeferredLink& d : deferred_) {
      const uint32_t target = resolve(d.name);
      if (target == 0) unresolved(d.name);
      patchChain(d.head, target);
    }
    deferred_.clear();
  }

 private:
  bool checkChain(uint32_t head, const std::string& name, std::string* failure);
  void patchChain(uint32_t head, uint32_t target);

  CodeImage code_;
  std::vector<bool> claimed_;  // code offsets already taken by a site or data address
  std::vector<DeferredLink> deferred_;
};

}  // namespace quil
