/*
 * Reads the .qui text line by line into WindowText structures and encodes parts of them into the
 * run-time's description byte format. Parser holds the lines and one cursor, at_, which each block
 * method advances to its own "end" line so that parse's loop steps past it, and from which every
 * parse failure takes its line number. appendDescriptionInteger and appendDescriptionString are
 * the primitives; encodeMenuBody and encodeWindowBody walk the parsed records with them, asking a
 * caller-supplied callback for each class index so the caller decides the numbering.
 */
#include "window_text.h"

#include <cctype>
#include <sstream>

#include "pack_error.h"

namespace quil {

namespace {

// Strips spaces, tabs and carriage returns from both ends; a string of nothing else becomes empty.
std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Case-insensitive whole-word equality: "Window" matches "window", but "Windows" or "Win" do not,
// because both strings must end at the same index.
bool sameWord(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// Lines are split on '\n' only, so a carriage return left by a CRLF file stays at each line's end;
// split, trim and menuWords all treat it as a blank.
class Parser {
 public:
  Parser(const std::string& text, const std::string& name) : name_(name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }

  // Blank and comment-only lines are skipped. Each block method returns with at_ on its "end"
  // line, so this loop's ++at_ resumes on the line after it.
  WindowText parse() {
    WindowText out;
    for (; at_ < lines_.size(); ++at_) {
      const std::vector<std::string> words = split(lines_[at_]);
      if (words.empty()) continue;
      if (sameWord(words[0], "class"))
        out.classes.push_back(classBlock(words));
      else if (sameWord(words[0], "window"))
        out.windows.push_back(windowBlock(words));
      else if (sameWord(words[0], "menubar") && words.size() == 1) {
        // A second menubar block is refused rather than merged.
        if (out.hasMenuBar) fail("an application has one menu bar");
        out.hasMenuBar = true;
        out.menuBar = menuBarBlock();
      } else
        fail("expected \"class\", \"window\" or \"menubar\", found \"" + words[0] + "\"");
    }
    return out;
  }

 private:
  // at_ is zero-based, hence the + 1; messages read like "w.qui:2: ...".
  [[noreturn]] void fail(const std::string& what) const {
    throw PackError(name_ + ":" + std::to_string(at_ + 1) + ": " + what);
  }

  // Words of a line up to a comment; a quoted value stays one word.
  std::vector<std::string> split(const std::string& line) const {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Words end at whitespace or '#', and quotes get no special treatment here; property()
    // therefore reads the raw line, and these words only decide which kind of line it is.
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        break;
      } else {
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
               line[j] != '#')
          ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
      }
    }
    return words;
  }

  // "NAME : CLASS" after the keyword.
  void header(const std::vector<std::string>& words, std::string* name, std::string* cls) const {
    // The ":" must be a word of its own, so "X:Window" is refused; callers check the exact word
    // count themselves because some forms allow trailing words.
    if (words.size() < 4 || words[2] != ":") fail("expected \"" + words[0] + " NAME : CLASS\"");
    *name = words[1];
    *cls = words[3];
  }

  TextClass classBlock(const std::vector<std::string>& words) {
    TextClass c;
    header(words, &c.name, &c.superclass);
    // Only the exact six-word form with "size" sets a size; otherwise size stays -1.
    if (words.size() == 6 && sameWord(words[4], "size")) {
      c.size = number(words[5]);
    } else if (words.size() != 4) {
      fail("expected \"class NAME : SUPERCLASS [size BYTES]\"");
    }
    // Each body line needs exactly three words, so a nested class or window line falls to the
    // failure below.
    for (++at_; at_ < lines_.size(); ++at_) {
      const std::vector<std::string> w = split(lines_[at_]);
      if (w.empty()) continue;
      if (sameWord(w[0], "end") && w.size() == 1) return c;
      if (w.size() == 3 && sameWord(w[0], "on"))
        c.events.emplace_back(w[1], w[2]);
      else if (w.size() == 3 && sameWord(w[0], "method"))
        c.methods.emplace_back(w[1], w[2]);
      else if (w.size() == 3 && sameWord(w[0], "menu"))
        c.menus.emplace_back(w[1], w[2]);
      else
        fail(
            "expected \"on EVENT ROUTINE\", \"method NAME ROUTINE\", \"menu ITEM ROUTINE\" or "
            "\"end\"");
    }
    // Reached when the lines run out before a lone "end".
    fail("class " + c.name + " has no \"end\"");
  }

  // Accepts decimal 0 through 2147483647 only; "12x" leaves end on 'x' and "-4" is negative, so
  // both fail.
  std::int32_t number(const std::string& text) const {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0 || v > 0x7FFFFFFF)
      fail("\"" + text + "\" is not a size in bytes");
    return static_cast<std::int32_t>(v);
  }

  // "NAME = VALUE": a quoted value keeps its spaces ("\"" and "\\" escape,
  // "\r" is a carriage return, which separates the rows of list texts),
  // "&hRRGGBB" becomes decimal, anything else is taken as written.
  std::pair<std::string, std::string> property(const std::string& line) const {
    // The first '=' splits name from value, so a value may itself contain '='.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) fail("expected \"PROPERTY = VALUE\"");
    const std::string name = trim(line.substr(0, eq));
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) fail("bad property name");
    std::string rest = trim(line.substr(eq + 1));
    // The quoted value goes to quoted() before any '#' is cut, so a '#' between the quotes stays
    // in the value.
    if (!rest.empty() && rest[0] == '"') return {name, quoted(rest)};
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest = trim(rest.substr(0, hash));
    // Example: "&hFFCC00" parses as 0xFFCC00 and is stored as "16763904". More than eight hex
    // digits (size over 10) or a trailing non-hex character fails, and a bare "&h" is kept as
    // written.
    if (rest.size() > 2 && rest[0] == '&' && (rest[1] == 'h' || rest[1] == 'H')) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(rest.c_str() + 2, &end, 16);
      if (*end || rest.size() > 10) fail("\"" + rest + "\" is not a hexadecimal number");
      rest = std::to_string(static_cast<std::int32_t>(v));
    }
    return {name, rest};
  }

  // Starts after the opening quote. A backslash takes the next character literally except "r",
  // which becomes a carriage return: the file text "a\rb\\r" yields a, carriage return, b,
  // backslash, r.
  std::string quoted(const std::string& text) const {
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        ++i;
        out += text[i] == 'r' ? '\r' : text[i];
      } else if (text[i] == '"') {
        const std::string after = trim(text.substr(i + 1));
        // Only blanks or a '#' comment may follow the closing quote.
        if (!after.empty() && after[0] != '#') fail("text after a quoted value");
        return out;
      } else {
        out += text[i];
      }
    }
    // A backslash as the last character is kept as is and leaves the value unclosed, ending here.
    fail("a quoted value has no closing quote");
  }

  TextBinding binding(const std::vector<std::string>& w) const {
    // bind SOURCE[.part] -> TARGET[.part] with BINDER
    if (w.size() != 6 || w[2] != "->" || !sameWord(w[4], "with"))
      fail("expected \"bind SOURCE[.PART] -> TARGET[.PART] with BINDER\"");
    TextBinding b;
    // Splits at the first dot: "Radio$0.Value" gives control "Radio$0" and part "Value"; a side
    // with no dot gets an empty part.
    auto end = [](const std::string& s, std::string* control, std::string* part) {
      const std::size_t dot = s.find('.');
      *control = s.substr(0, dot);
      *part = dot == std::string::npos ? "" : s.substr(dot + 1);
    };
    end(w[1], &b.source, &b.sourcePart);
    end(w[3], &b.target, &b.targetPart);
    b.binder = w[5];
    return b;
  }

  // The open control is tracked through a pointer into win.controls; it stays valid because
  // controls are appended only while none is open. An "end" closes the open control if there is
  // one, otherwise the window, and any other line is a property of whichever is open.
  TextWindow windowBlock(const std::vector<std::string>& words) {
    TextWindow win;
    header(words, &win.symbol, &win.className);
    if (words.size() != 4) fail("expected \"window SYMBOL : CLASS\"");
    TextControl* control = nullptr;
    for (++at_; at_ < lines_.size(); ++at_) {
      const std::vector<std::string> w = split(lines_[at_]);
      if (w.empty()) continue;
      if (sameWord(w[0], "end") && w.size() == 1) {
        if (!control) return win;
        control = nullptr;
      } else if (sameWord(w[0], "control")) {
        if (control) fail("controls do not nest: \"end\" the control first");
        TextControl c;
        std::string name;
        header(w, &name, &c.className);
        if (w.size() != 4) fail("expected \"control NAME : CLASS\"");
        // The name from the control line becomes the first property; keyOf takes the last Name it
        // finds, so a Name written in the body overrides it.
        c.properties.emplace_back("Name", name);
        win.controls.push_back(c);
        control = &win.controls.back();
      } else if (sameWord(w[0], "bind")) {
        // Bindings must come after the control's "end".
        if (control) fail("bindings belong to the window, not to a control");
        win.bindings.push_back(binding(w));
      } else {
        (control ? control->properties : win.properties).push_back(property(lines_[at_]));
      }
    }
    fail("window " + win.symbol + " has no \"end\"");
  }

  // Words of a menu line: a quoted text ("\"" and "\\" escape) is one
  // word and keeps its spaces; quoted words come back with a leading '"'.
  std::vector<std::string> menuWords(const std::string& line) const {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        break;
      } else if (c == '"') {
        std::string text = "\"";
        for (++i;; ++i) {
          if (i >= line.size()) fail("a quoted text has no closing quote");
          if (line[i] == '\\' && i + 1 < line.size()) {
            text += line[++i];
          } else if (line[i] == '"') {
            ++i;
            break;
          } else {
            text += line[i];
          }
        }
        words.push_back(text);
      } else {
        // Unquoted words also stop at '"', so only quoted words can begin with one.
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
               line[j] != '#' && line[j] != '"')
          ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
      }
    }
    return words;
  }

  static bool isQuoted(const std::string& w) { return !w.empty() && w[0] == '"'; }

  // "KEYWORD NAME \"TEXT\" [key KEY] [index N] [: CLASS]"
  TextMenuRecord menuRecord(const std::vector<std::string>& w, bool options) const {
    // After name and text the words are read in pairs whose value may be quoted. ":" CLASS is
    // always allowed, "key" and "index" only when options is true, so top-level menu lines take
    // neither; a repeated option overwrites the earlier one.
    TextMenuRecord r;
    r.line = at_ + 1;
    if (w.size() < 3 || isQuoted(w[1]) || !isQuoted(w[2]))
      fail("expected \"" + w[0] + " NAME \\\"TEXT\\\"\"");
    r.name = w[1];
    r.text = w[2].substr(1);
    for (std::size_t i = 3; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) fail("\"" + w[i] + "\" needs a value");
      const std::string& value = isQuoted(w[i + 1]) ? w[i + 1].substr(1) : w[i + 1];
      if (w[i] == ":") {
        r.className = value;
      } else if (options && sameWord(w[i], "key")) {
        r.commandKey = value;
      } else if (options && sameWord(w[i], "index")) {
        char* end = nullptr;
        const long v = std::strtol(value.c_str(), &end, 10);
        // Same range as number(); an item without "index" keeps INT32_MIN.
        if (value.empty() || *end || v < 0 || v > 0x7FFFFFFF)
          fail("\"" + value + "\" is not an array index");
        r.index = static_cast<std::int32_t>(v);
      } else {
        fail("unexpected \"" + w[i] + "\" in a menu line");
      }
    }
    return r;
  }

  // Records of one menu or submenu up to its "end".
  std::vector<TextMenuRecord> menuItems(int depth) {
    // menuBarBlock starts at depth 2, so a menu's items plus at most 14 nested submenus are
    // accepted; the check runs before at_ moves, so the message names the submenu line that went
    // too deep.
    if (depth > 16) fail("menus nest deeper than 16 levels");
    std::vector<TextMenuRecord> items;
    for (++at_; at_ < lines_.size(); ++at_) {
      const std::vector<std::string> w = menuWords(lines_[at_]);
      if (w.empty()) continue;
      if (sameWord(w[0], "end") && w.size() == 1) return items;
      if (sameWord(w[0], "item")) {
        items.push_back(menuRecord(w, true));
      } else if (sameWord(w[0], "submenu")) {
        TextMenuRecord r = menuRecord(w, true);
        r.hasSubmenu = true;
        // The recursive call reads the submenu's items up to and including its "end".
        r.items = menuItems(depth + 1);
        items.push_back(std::move(r));
      } else if (sameWord(w[0], "separator") && w.size() <= 2) {
        // A separator is a kind-0 record whose text is "-", with an optional name.
        TextMenuRecord r;
        r.text = "-";
        if (w.size() == 2) r.name = w[1];
        items.push_back(r);
      } else if (sameWord(w[0], "placeholder") && w.size() == 1) {
        // A placeholder is kind 2 with empty name and text; like a separator it keeps the default
        // MenuItem class.
        TextMenuRecord r;
        r.kind = 2;
        items.push_back(r);
      } else {
        fail("expected \"item\", \"submenu\", \"separator\", \"placeholder\" or \"end\"");
      }
    }
    fail("a menu has no \"end\"");
  }

  // "menu" gives kind 0 and "application" kind 1, each followed by its items; a placeholder takes
  // no items.
  std::vector<TextMenuRecord> menuBarBlock() {
    std::vector<TextMenuRecord> menus;
    for (++at_; at_ < lines_.size(); ++at_) {
      const std::vector<std::string> w = menuWords(lines_[at_]);
      if (w.empty()) continue;
      if (sameWord(w[0], "end") && w.size() == 1) return menus;
      if (sameWord(w[0], "menu") || sameWord(w[0], "application")) {
        TextMenuRecord r = menuRecord(w, false);
        r.kind = sameWord(w[0], "application") ? 1 : 0;
        r.items = menuItems(2);
        menus.push_back(std::move(r));
      } else if (sameWord(w[0], "placeholder") && w.size() == 1) {
        TextMenuRecord r;
        r.kind = 2;
        menus.push_back(r);
      } else {
        fail("expected \"menu\", \"application\", \"placeholder\" or \"end\"");
      }
    }
    fail("the menubar has no \"end\"");
  }

  std::string name_;
  std::vector<std::string> lines_;
  // Index into lines_ of the line being read, shared by every block method.
  std::size_t at_ = 0;
};

// The key a binding uses: Name, or Name$Index when an Index property exists, so Name Radio with
// Index 0 gives "Radio$0". A later duplicate of either property wins.
std::string keyOf(const TextControl& c) {
  std::string name, index;
  for (const auto& [k, v] : c.properties) {
    if (sameWord(k, "Name")) name = v;
    if (sameWord(k, "Index")) index = v;
  }
  return index.empty() ? name : name + "$" + index;
}

}  // namespace

WindowText parseWindowText(const std::string& text, const std::string& displayName) {
  return Parser(text, displayName).parse();
}

// Sign and magnitude: the first byte holds the magnitude's low 6 bits, bit 6 the sign and bit 7
// "more follows"; further bytes carry 7 bits each, low groups first. Examples: -10 gives 0x4A, and
// 64 gives 0x80 0x01.
void appendDescriptionInteger(Bytes& out, std::int32_t value) {
  const bool minimum = value == INT32_MIN;
  const bool negative = value < 0;
  // INT32_MIN cannot be negated as int32, so its magnitude 0x80000000 is set directly; it encodes
  // as C0 80 80 80 10, the five-byte maximum.
  std::uint32_t magnitude =
      minimum ? 0x80000000u : static_cast<std::uint32_t>(negative ? -value : value);
  std::uint8_t first = static_cast<std::uint8_t>((magnitude & 0x3F) | (negative ? 0x40 : 0));
  magnitude >>= 6;
  if (magnitude) first |= 0x80;
  out.push_back(first);
  while (magnitude) {
    std::uint8_t b = static_cast<std::uint8_t>(magnitude & 0x7F);
    magnitude >>= 7;
    if (magnitude) b |= 0x80;
    out.push_back(b);
  }
}

// A length as a description integer, then the raw bytes with no terminator: "Window" becomes 0x06
// and six bytes.
void appendDescriptionString(Bytes& out, const std::string& text) {
  appendDescriptionInteger(out, static_cast<std::int32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

namespace {

// Record order: kind, text, name, index, command key, two empty strings, a zero byte, the submenu
// flag as a raw byte, then the class index. The raw bytes 0 and 1 equal their description-integer
// forms.
void appendMenuRecord(Bytes& body, const TextMenuRecord& r,
                      std::int32_t (*classIndex)(const std::string&, void*), void* context) {
  appendDescriptionInteger(body, r.kind);
  appendDescriptionString(body, r.text);
  appendDescriptionString(body, r.name);
  appendDescriptionInteger(body, r.index);
  appendDescriptionString(body, r.commandKey);
  appendDescriptionString(body, "");
  appendDescriptionString(body, "");
  body.push_back(0);
  body.push_back(r.hasSubmenu ? 1 : 0);
  appendDescriptionInteger(body, classIndex(r.className, context));
}

// A count, then each record; a record's own items follow it only when its submenu flag is set.
void appendMenuItems(Bytes& body, const std::vector<TextMenuRecord>& items,
                     std::int32_t (*classIndex)(const std::string&, void*), void* context) {
  appendDescriptionInteger(body, static_cast<std::int32_t>(items.size()));
  for (const TextMenuRecord& r : items) {
    appendMenuRecord(body, r, classIndex, context);
    if (r.hasSubmenu) appendMenuItems(body, r.items, classIndex, context);
  }
}

}  // namespace

// Each top-level record is followed by its item list whatever its flag byte says, so even a
// placeholder is followed by a count of 0.
Bytes encodeMenuBody(const std::vector<TextMenuRecord>& menus,
                     std::int32_t (*classIndex)(const std::string&, void*), void* context) {
  Bytes body;
  appendDescriptionInteger(body, static_cast<std::int32_t>(menus.size()));
  for (const TextMenuRecord& menu : menus) {
    appendMenuRecord(body, menu, classIndex, context);
    appendMenuItems(body, menu.items, classIndex, context);  // whatever its byte says
  }
  return body;
}

// Order: property count, the window's class index, the name/value pairs, then controls in text
// order, then bindings, which refer to controls by position among distinct keys.
Bytes encodeWindowBody(const TextWindow& window,
                       std::int32_t (*classIndex)(const std::string&, void*), void* context) {
  Bytes body;
  appendDescriptionInteger(body, static_cast<std::int32_t>(window.properties.size()));
  appendDescriptionInteger(body, classIndex(window.className, context));
  for (const auto& [name, value] : window.properties) {
    appendDescriptionString(body, name);
    appendDescriptionString(body, value);
  }
  appendDescriptionInteger(body, static_cast<std::int32_t>(window.controls.size()));
  // Positions in the run-time's control order: one per distinct key, a
  // repeated key keeping the place of its first control.
  std::vector<std::string> order;
  // Keys compare case-insensitively. Example: controls Pad and Radio with Index 0 give order Pad,
  // Radio$0, so "bind Pad -> Radio$0.Value" encodes positions 0 and 1.
  for (const TextControl& c : window.controls) {
    appendDescriptionInteger(body, classIndex(c.className, context));
    appendDescriptionInteger(body, static_cast<std::int32_t>(c.properties.size()));
    for (const auto& [name, value] : c.properties) {
      appendDescriptionString(body, name);
      appendDescriptionString(body, value);
    }
    const std::string key = keyOf(c);
    bool seen = false;
    for (const std::string& k : order) seen = seen || sameWord(k, key.c_str());
    if (!seen) order.push_back(key);
  }
  auto position = [&](const std::string& key) {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (sameWord(order[i], key.c_str())) return static_cast<std::int32_t>(i);
    throw PackError("window " + window.symbol + ": a binding names " + key +
                    ", which is no control of it");
  };
  appendDescriptionInteger(body, static_cast<std::int32_t>(window.bindings.size()));
  for (const TextBinding& b : window.bindings) {
    appendDescriptionInteger(body, position(b.source));
    // Fixed empty slots sit after each position; the parts come after the binder's class index.
    appendDescriptionString(body, "");
    appendDescriptionInteger(body, position(b.target));
    appendDescriptionString(body, "");
    appendDescriptionInteger(body, classIndex(b.binder, context));
    appendDescriptionString(body, b.sourcePart);
    appendDescriptionString(body, b.targetPart);
  }
  return body;
}

}  // namespace quil
