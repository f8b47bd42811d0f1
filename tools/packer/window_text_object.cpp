/*
 * Turns a parsed WindowText into an in-memory COFF object with one data section, which the packer
 * then links with the C objects. Writer first registers the declared classes and gives every class
 * named anywhere an index in order of first mention; it then writes the class entries, the window
 * descriptions, an optional menu bar item and finally QuilAppDescription, which points at the
 * entries and items. Words addressing the section are relocated against the section's own symbol,
 * handler words against undefined C symbols.
 */
#include "window_text_object.h"

#include <cctype>
#include <map>

#include "coff_format.h"
#include "pack_error.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// The fields of a run-time class row that checking needs; superclass is empty at a root.
struct BuiltIn {
  const char* name;
  const char* superclass;
  std::int32_t size;
  const char* events;
};

const BuiltIn kBuiltIns[] = {
#define BUILTIN(name, super, size, alt, flag, iface, events) {name, super, size, events},
#include "tools/sdk/builtin_classes.def"
#undef BUILTIN
};

std::string folded(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Case-insensitive linear search; nullptr means no run-time class has that name.
const BuiltIn* findBuiltIn(const std::string& name) {
  for (const BuiltIn& b : kBuiltIns)
    if (folded(b.name) == folded(name)) return &b;
  return nullptr;
}

// Whether the built-in class or one of its superclasses declares the event.
bool declaresEvent(const BuiltIn* b, const std::string& event) {
  // Walks up through built-in superclasses; an empty superclass, or one missing from the table,
  // ends the walk.
  for (; b; b = *b->superclass ? findBuiltIn(b->superclass) : nullptr) {
    const std::string events = b->events;
    // Entries are split at ';' and cut at their first '(' or space, so only the leading name is
    // compared, ignoring case.
    for (std::size_t start = 0; start < events.size();) {
      std::size_t end = events.find(';', start);
      if (end == std::string::npos) end = events.size();
      std::string name = events.substr(start, end - start);
      name = name.substr(0, name.find_first_of("( "));
      if (folded(name) == folded(event)) return true;
      start = end + 1;
    }
  }
  return false;
}

class Writer {
 public:
  Writer(const WindowText& text, const std::string& displayName) : text_(text), name_(displayName) {
    // This static symbol takes index 0, which pointer() relocates against and which routine() can
    // use as "not found", since no undefined symbol lands there.
    symbol("$quil_window_text", 1, 0, coff::kClassStatic);
  }

  ObjectFile build() {
    for (const TextClass& c : text_.classes) {
      // Names compare case-insensitively, so "mainwindow" clashes with "MainWindow".
      if (declared_.count(folded(c.name)) || findBuiltIn(c.name))
        throw PackError(name_ + ": class " + c.name + " is declared twice or is a run-time class");
      declared_[folded(c.name)] = &c;
    }
    // Every class named, in order of first mention, gets its index.
    for (const TextClass& c : text_.classes) {
      // Example: MainWindow : Window whose window has a Canvas and a RadioButton bound with
      // stringBinder gives MainWindow 0, Window 1, Canvas 2, RadioButton 3, stringBinder 4. The
      // encoders later call classIndex again after the table is written, so every name must
      // already be listed here.
      classIndex(c.name);
      classIndex(c.superclass);
    }
    menuClasses(text_.menuBar);
    for (const TextWindow& w : text_.windows) {
      classIndex(w.className);
      for (const TextControl& c : w.controls) classIndex(c.className);
      for (const TextBinding& b : w.bindings) classIndex(b.binder);
    }
    // A class entry may list its superclass late: the table grows as it goes.
    std::vector<std::uint32_t> entries;
    // The name is copied because classEntry can append to order_ and so reallocate it.
    for (std::size_t i = 0; i < order_.size(); ++i)
      entries.push_back(classEntry(std::string(order_[i])));
    for (const TextWindow& w : text_.windows) windowDescription(w);
    std::vector<std::uint32_t> items;
    if (text_.hasMenuBar) items.push_back(menuBarItem());
    align();
    // Layout: entry count, one pointer per entry in index order, then the item count and pointers;
    // with no menubar the count is 0.
    define("_QuilAppDescription");
    word(static_cast<std::uint32_t>(entries.size()));
    for (std::uint32_t e : entries) pointer(e);
    word(static_cast<std::uint32_t>(items.size()));  // the project items
    for (std::uint32_t e : items) pointer(e);

    CoffSection s;
    s.name = ".rdata$quil_window_text";
    s.characteristics = coff::kScnCntInitializedData | 0x00300000;  // 4-byte aligned
    s.size = static_cast<std::uint32_t>(data_.size());
    s.data = data_;
    s.relocations = relocations_;
    ObjectFile object;
    object.name = name_;
    object.coff.sections.push_back(std::move(s));
    object.coff.symbols = symbols_;
    return object;
  }

 private:
  std::uint32_t symbol(const std::string& name, std::int16_t section, std::uint32_t value,
                       std::uint8_t cls) {
    CoffSymbol s;
    s.name = name;
    s.sectionNumber = section;
    s.value = value;
    s.storageClass = cls;
    symbols_.push_back(s);
    return static_cast<std::uint32_t>(symbols_.size() - 1);
  }

  // Any existing symbol blocks the name, so two windows sharing a symbol, a window named
  // QuilAppDescription, or one named like an already referenced handler routine all fail.
  void define(const std::string& name) {
    for (const CoffSymbol& s : symbols_)
      if (s.name == name) throw PackError(name_ + ": " + name.substr(1) + " is defined twice");
    symbol(name, 1, static_cast<std::uint32_t>(data_.size()), coff::kClassExternal);
  }

  void align() {
    while (data_.size() % 4) data_.push_back(0);
  }
  std::uint32_t here() const { return static_cast<std::uint32_t>(data_.size()); }
  void word(std::uint32_t v) { appendLE32(data_, v); }
  // A word holding the address of a place in this section.
  void pointer(std::uint32_t offset) {
    // Symbol 0 is the section symbol, so the word written carries the target offset as the addend.
    relocations_.push_back({here(), 0, coff::kRelDir32});
    word(offset);
  }
  // A word holding the address of a C routine.
  void routine(const std::string& name) {
    // C names get a leading '_'; an undefined symbol already made for the routine is reused, so
    // handlers sharing a routine share one symbol.
    const std::string decorated = "_" + name;
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < symbols_.size(); ++i)
      if (symbols_[i].name == decorated && symbols_[i].sectionNumber == 0) index = i;
    if (!index) index = symbol(decorated, 0, 0, coff::kClassExternal);
    relocations_.push_back({here(), index, coff::kRelDir32});
    word(0);
  }

  // A string constant (record, then buffer), once per text.
  std::uint32_t string(const std::string& text) {
    // Record: word 1, a pointer to the buffer 16 bytes on, the buffer size (text plus 2), the text
    // length, then a length byte capped at 255, the text and a NUL. "Window" gives 1, pointer, 8,
    // 6, then 0x06, six letters, 0. Sharing needs an exact, case-sensitive match.
    const auto known = strings_.find(text);
    if (known != strings_.end()) return known->second;
    align();
    const std::uint32_t record = here();
    word(1);
    pointer(record + 16);
    word(static_cast<std::uint32_t>(text.size() + 2));
    word(static_cast<std::uint32_t>(text.size()));
    data_.push_back(static_cast<std::uint8_t>(text.size() < 255 ? text.size() : 255));
    data_.insert(data_.end(), text.begin(), text.end());
    data_.push_back(0);
    strings_[text] = record;
    return record;
  }

  // A name already listed, ignoring case, keeps its first index and spelling; a new one must be
  // declared or built in.
  std::int32_t classIndex(const std::string& name) {
    for (std::size_t i = 0; i < order_.size(); ++i)
      if (folded(order_[i]) == folded(name)) return static_cast<std::int32_t>(i);
    if (!declared_.count(folded(name)) && !findBuiltIn(name))
      throw PackError(name_ + ": " + name + " is neither declared here nor a run-time class");
    order_.push_back(name);
    return static_cast<std::int32_t>(order_.size() - 1);
  }

  // A size of -1 takes the superclass's; depth_ stops a cycle such as A : B, B : A.
  std::int32_t sizeOf(const std::string& name) {
    if (const BuiltIn* b = findBuiltIn(name)) return b->size;
    const TextClass* c = declared_.at(folded(name));
    if (c->size >= 0) return c->size;
    if (depth_++ > 64) throw PackError(name_ + ": class " + name + " inherits from itself");
    const std::int32_t size = sizeOf(c->superclass);
    --depth_;
    return size;
  }

  // The built-in class at the root of a declared class's chain.
  const BuiltIn* builtInRoot(const TextClass& c) {
    std::string at = c.superclass;
    for (int i = 0; i < 64; ++i) {
      if (const BuiltIn* b = findBuiltIn(at)) return b;
      at = declared_.at(folded(at))->superclass;
    }
    throw PackError(name_ + ": class " + c.name + " inherits from itself");
  }

  std::uint32_t classEntry(const std::string& name) {
    // Built-in entry: word 1 and a pointer to the name as the table spells it.
    if (!declared_.count(folded(name))) {
      const std::uint32_t text = string(findBuiltIn(name)->name);
      align();
      const std::uint32_t entry = here();
      word(1);
      pointer(text);
      return entry;
    }
    const TextClass& c = *declared_.at(folded(name));
    classIndex(c.superclass);  // the superclass must be listed as well
    const BuiltIn* root = builtInRoot(c);
    // Events are checked against the built-in root and its built-in ancestors only.
    for (const auto& [event, routine] : c.events)
      if (!declaresEvent(root, event))
        throw PackError(name_ + ": class " + c.name + " handles " + event + ", which " +
                        root->name + " does not declare");
    const std::int32_t size = sizeOf(c.name);
    // Equal to the superclass's size is accepted.
    if (size < sizeOf(c.superclass))
      throw PackError(name_ + ": class " + c.name + " is smaller than its superclass");
    const std::uint32_t nameText = string(c.name);
    // Strings go first so the entry stays contiguous; texts holds events, then methods, then
    // menus, which the offsets below index.
    std::vector<std::uint32_t> texts;
    for (const auto& e : c.events) texts.push_back(string(e.first));
    for (const auto& m : c.methods) texts.push_back(string(m.first));
    for (const auto& m : c.menus) texts.push_back(string(m.first));
    align();
    // Entry offsets: 0 kind, 4 size, 8 name, 12 superclass index, 16 to 24 zeros, 28 method count,
    // 8 bytes per method; with no methods the hook count is at 32 and the first hook's name and
    // routine at 36 and 40.
    const std::uint32_t entry = here();
    word(0);
    word(static_cast<std::uint32_t>(size));
    pointer(nameText);
    word(static_cast<std::uint32_t>(classIndex(c.superclass)));
    word(0);  // no extra words
    word(0);  // not an interface
    word(0);  // implements none
    word(static_cast<std::uint32_t>(c.methods.size()));
    for (std::size_t i = 0; i < c.methods.size(); ++i) {
      pointer(texts[c.events.size() + i]);
      routine(c.methods[i].second);
    }
    // Hooks: the event handlers (key 0), then the menu handlers.
    word(static_cast<std::uint32_t>(c.events.size() + c.menus.size()));
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      pointer(texts[i]);
      routine(c.events[i].second);
      word(0);
    }
    for (std::size_t i = 0; i < c.menus.size(); ++i) {
      pointer(texts[c.events.size() + c.methods.size() + i]);
      routine(c.menus[i].second);
      word(static_cast<std::uint32_t>(kMenuHandlerHookKey));
    }
    word(0);  // no pairs
    word(0);  // no table
    return entry;
  }

  // Adapts classIndex to the encoders' callback; self is this Writer.
  static std::int32_t indexOf(const std::string& name, void* self) {
    return static_cast<Writer*>(self)->classIndex(name);
  }

  // Menu records name their item classes, which must be MenuItems.
  void menuClasses(const std::vector<TextMenuRecord>& records) {
    // Recurses into submenus; separators and placeholders carry the default MenuItem class.
    for (const TextMenuRecord& r : records) {
      classIndex(r.className);
      if (!isMenuItemClass(r.className))
        throw PackError(name_ + ":" + std::to_string(r.line) + ": " + r.className +
                        " is not a MenuItem class");
      menuClasses(r.items);
    }
  }

  // Follows at most 64 links: reaching menuitem, ignoring case, is true, and a built-in root is
  // false.
  bool isMenuItemClass(const std::string& name) {
    std::string at = name;
    for (int i = 0; i < 64; ++i) {
      if (folded(at) == "menuitem") return true;
      if (const BuiltIn* b = findBuiltIn(at)) {
        if (!*b->superclass) return false;
        at = b->superclass;
      } else {
        at = declared_.at(folded(at))->superclass;
      }
    }
    throw PackError(name_ + ": class " + name + " inherits from itself");
  }

  // The project item of the menu bar: its kind, the body's length, the body.
  std::uint32_t menuBarItem() {
    // Only the header is aligned; the body bytes stay unpadded until the next align.
    const Bytes body = encodeMenuBody(text_.menuBar, &Writer::indexOf, this);
    align();
    const std::uint32_t entry = here();
    word(kItemMenuBar);
    word(static_cast<std::uint32_t>(body.size()));
    data_.insert(data_.end(), body.begin(), body.end());
    return entry;
  }

  // The window's symbol labels the length word, with the body after it.
  void windowDescription(const TextWindow& w) {
    const Bytes body = encodeWindowBody(w, &Writer::indexOf, this);
    align();
    define("_" + w.symbol);
    word(static_cast<std::uint32_t>(body.size()));
    data_.insert(data_.end(), body.begin(), body.end());
  }

  const WindowText& text_;
  std::string name_;
  // Declared classes keyed by lower-cased name.
  std::map<std::string, const TextClass*> declared_;
  // Class names by index, in their first spelling.
  std::vector<std::string> order_;
  std::map<std::string, std::uint32_t> strings_;
  Bytes data_;
  std::vector<CoffRelocation> relocations_;
  std::vector<CoffSymbol> symbols_;
  // Current sizeOf recursion depth.
  int depth_ = 0;
};

}  // namespace

ObjectFile windowTextObject(const WindowText& text, const std::string& displayName) {
  return Writer(text, displayName).build();
}

}  // namespace quil
