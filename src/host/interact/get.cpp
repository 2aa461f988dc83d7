// GET objects: laying a value out in its entry, drawing it, and putting the edited value back.
#include "host/interact/get.h"

#include "host/core/memvar.h"
#include "host/interact/picture.h"
#include "host/lib/fmt.h"
#include "host/lib/transform.h"
#include "host/term/terminal.h"

namespace host::interact {

namespace {

std::string upperName(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return u;
}

std::string trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Reads and writes one memory variable or field by name, the way a GET's
// block built from `@ r, c GET name` does.
class NameBlock : public CodeBlock {
 public:
  NameBlock(std::string alias, std::string field) : alias_(std::move(alias)), field_(std::move(field)) {}

  Value eval(Runtime& rt, Args& a) override {
    bool write = a.size() > 0;
    bool memOnly = alias_ == "M" || alias_ == "MEMVAR";
    bool fieldOnly = !alias_.empty() && !memOnly;
    if (!memOnly && rt.fields()) {
      DataFields& f = *rt.fields();
      int area = (alias_.empty() || alias_ == "FIELD" || alias_ == "_FIELD") ? f.currentArea() : f.areaOfAlias(alias_);
      int idx = area > 0 ? f.fieldIndex(area, field_) : -1;
      if (idx >= 0) {
        if (!write) return f.getField(rt, area, idx);
        f.putField(rt, area, idx, a[0]);
        return a[0];
      }
    }
    if (!fieldOnly) {
      if (Value* p = rt.memvars().find(field_)) {
        if (write) *p = a[0];
        return *p;
      }
    }
    ErrorRef e = makeError(EG_NOVAR, 1003, text());
    e->description = "Variable does not exist";
    return rt.raise(e);
  }
  std::string text() const override { return alias_.empty() ? field_ : alias_ + "->" + field_; }

 private:
  std::string alias_, field_;
};

bool simpleName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return !(s[0] >= '0' && s[0] <= '9');
}

}  // namespace

Value makeNameBlock(Runtime& rt, const std::string& name) {
  std::string n = trimmed(name);
  size_t arrow = n.find("->");
  std::string alias = arrow == std::string::npos ? "" : trimmed(n.substr(0, arrow));
  std::string field = arrow == std::string::npos ? n : trimmed(n.substr(arrow + 2));
  if (simpleName(field) && (alias.empty() || simpleName(alias)))
    return Value(BlockRef(std::make_shared<NameBlock>(upperName(alias), upperName(field))));
  // An array element or another expression: assignment through the compiler.
  return Value(rt.compileBlock("{|_1| IIF(_1 == NIL, " + n + ", " + n + " := _1)}"));
}

GetObject::GetObject(Runtime& rt, int r, int c, Value b, std::string n, Value pic, Value colours)
    : row(r), col(c), block(std::move(b)), name(std::move(n)), picture(std::move(pic)), colorSpec(std::move(colours)),
      rt_(rt) {}

Value GetObject::varGet(Runtime& rt) {
  if (!block.isBlock()) return Value();
  return rt.evalBlock(block.block(), {});
}

void GetObject::varPut(Runtime& rt, const Value& v) {
  if (block.isBlock()) rt.evalBlock(block.block(), {v});
}

bool GetObject::literalsInValue() const { return !parsePicture(pictureText()).has('R'); }

void GetObject::layout(Runtime& rt, const Value& v, std::string& text, std::string& mask) const {
  Picture p = parsePicture(pictureText());
  switch (v.type()) {
    case Type::Char: {
      const std::string& s = v.str();
      if (p.tmpl.empty()) {
        mask.assign(s.size(), p.has('!') ? '!' : 'X');
        text = s;
      } else if (p.has('R')) {
        mask = p.tmpl;
        text = mask;
        size_t j = 0;
        for (size_t i = 0; i < mask.size(); ++i)
          if (isTemplateChar(mask[i], 'C')) text[i] = j < s.size() ? s[j++] : ' ';
      } else {
        mask = p.tmpl;
        text = s;
        text.resize(mask.size(), ' ');
        for (size_t i = 0; i < mask.size(); ++i)
          if (!isTemplateChar(mask[i], 'C')) text[i] = mask[i];
      }
      break;
    }
    case Type::Num: {
      const Number& n = v.number();
      mask = p.tmpl.empty() ? numericTemplate(lib::defaultWidth(n), n.dec) : p.tmpl;
      text = layNumber(n.v, mask, p.has('E'));
      break;
    }
    case Type::Date: {
      const std::string& fmt = rt.sets().dateFormat();
      mask = dateTemplate(fmt);
      text = lib::dateText(v.date(), fmt);
      break;
    }
    case Type::Logical: {
      bool yn = !p.tmpl.empty() && (p.tmpl[0] == 'Y' || p.tmpl[0] == 'y');
      mask = yn ? "Y" : "L";
      text = v.logical() ? (yn ? "Y" : "T") : (yn ? "N" : "F");
      break;
    }
    default:
      text.clear();
      mask.clear();
  }
}

int GetObject::width() const {
  int s = parsePicture(pictureText()).scroll;
  return s > 0 && s < buf_.size() ? s : buf_.size();
}

uint8_t GetObject::attr(Runtime& rt, bool focused) const {
  auto& t = term::terminal(rt);
  if (colorSpec.isChar() && !colorSpec.str().empty()) {
    const std::string& cs = colorSpec.str();
    size_t comma = cs.find(',');
    std::string part = focused ? (comma == std::string::npos ? "" : cs.substr(comma + 1)) : cs.substr(0, comma);
    if (auto a = term::parseColour(trimmed(part))) return *a;
  }
  return focused ? t.enhancedAttr() : t.unselectedAttr();
}

// A memo is edited as the text it holds.
char GetObject::typeOf(const Value& v) { return v.isMemo() ? 'C' : v.typeLetter(); }

void GetObject::setFocus(Runtime& rt) {
  original_ = varGet(rt);
  type_ = typeOf(original_);
  std::string text, mask;
  layout(rt, original_, text, mask);
  Picture p = parsePicture(pictureText());
  EditBuffer::Options opt;
  opt.type = type_;
  opt.upper = p.has('!');
  opt.alphaOnly = p.has('A');
  opt.clearOnType = p.has('K') || type_ == 'N';
  opt.comma = p.has('E');
  buf_ = EditBuffer(text, mask, opt);
  focus_ = true;
  assigned_ = false;
  changed = false;
  rejected = false;
  scroll_ = 0;
  exitState = GE_NOEXIT;
  display(rt);
}

void GetObject::killFocus(Runtime& rt) {
  focus_ = false;
  display(rt);
}

void GetObject::display(Runtime& rt) {
  auto& t = term::terminal(rt);
  auto& scr = t.screen();
  std::string text;
  int w;
  if (focus_) {
    w = width();
    scroll_ = buf_.scrollFrom(scroll_, w);
    text = buf_.text().substr(size_t(scroll_), size_t(w));
  } else {
    Value v = varGet(rt);
    if (!lib::transform(rt.sets(), v, pictureText(), text)) text.clear();
    int s = parsePicture(pictureText()).scroll;
    if (s > 0 && int(text.size()) > s) text.resize(size_t(s));
    w = int(text.size());
  }
  int c = col;
  bool delim = rt.sets().flag(SET_DELIMITERS);
  std::string dc = rt.sets().get(SET_DELIMCHARS).isChar() ? rt.sets().get(SET_DELIMCHARS).str() : "::";
  if (dc.empty()) dc = "::";
  if (dc.size() < 2) dc += dc;
  // The left delimiter takes the entry's own column, so an entry at column 0 keeps it on screen.
  if (delim) scr.write(row, c++, dc.substr(0, 1), t.standardAttr());
  scr.write(row, c, text, attr(rt, focus_));
  if (delim) scr.write(row, c + w, dc.substr(1, 1), t.standardAttr());
  if (focus_) scr.setCursor(row, c + buf_.pos() - scroll_);
}

Value GetObject::untransform(Runtime& rt) const {
  const std::string& text = buf_.text();
  const std::string& mask = buf_.mask();
  switch (type_) {
    case 'C': {
      std::string s;
      if (literalsInValue()) {
        s = text;
      } else {
        for (size_t i = 0; i < mask.size(); ++i)
          if (isTemplateChar(mask[i], 'C')) s += text[i];
      }
      // A template shorter than the value edits its head; the tail stays.
      if (original_.isChar() && original_.str().size() > s.size()) s += original_.str().substr(s.size());
      return original_.isMemo() ? Value::memo(s) : Value(s);
    }
    case 'N': {
      int dec = 0;
      double v = readNumber(text, mask, &dec);
      int w = original_.isNum() && original_.number().width ? original_.number().width : int(mask.size());
      return Value::number(v, w, dec);
    }
    case 'D':
      return Value(lib::parseDate(text, rt.sets().dateFormat(), rt.sets().epoch()));
    case 'L':
      return Value(!text.empty() && (text[0] == 'T' || text[0] == 'Y'));
    default:
      return original_;
  }
}

bool GetObject::badDate(Runtime& rt) const {
  if (!focus_ || type_ != 'D') return false;
  bool anyDigit = buf_.text().find_first_of("0123456789") != std::string::npos;
  return anyDigit && lib::parseDate(buf_.text(), rt.sets().dateFormat(), rt.sets().epoch()).empty();
}

void GetObject::assign(Runtime& rt) {
  if (!focus_) return;
  varPut(rt, untransform(rt));
  assigned_ = true;
}

void GetObject::undo(Runtime& rt) {
  if (!focus_) return;
  std::string text, mask;
  layout(rt, original_, text, mask);
  buf_.setText(text);
  buf_.home();
  changed = false;
  // A value VALID or RANGE turned down has already reached the variable.
  if (assigned_) varPut(rt, original_);
  assigned_ = false;
  display(rt);
}

bool GetObject::get(std::string_view n, Value& out) {
  std::string k = upperName(n);
  if (k == "ROW") out = Value(row);
  else if (k == "COL") out = Value(col);
  else if (k == "NAME") out = Value(name);
  else if (k == "BLOCK") out = block;
  else if (k == "PICTURE") out = picture;
  else if (k == "POSTBLOCK") out = postBlock;
  else if (k == "PREBLOCK") out = preBlock;
  else if (k == "CARGO") out = cargo;
  else if (k == "COLORSPEC") out = colorSpec;
  else if (k == "SUBSCRIPT") out = subscript;
  else if (k == "EXITSTATE") out = Value(exitState);
  else if (k == "CHANGED") out = Value(changed);
  else if (k == "HASFOCUS") out = Value(focus_);
  else if (k == "REJECTED") out = Value(rejected);
  else if (k == "ORIGINAL") out = original_;
  else if (k == "BUFFER") out = focus_ ? Value(buf_.text()) : Value();
  else if (k == "POS") out = focus_ ? Value(buf_.pos() + 1) : Value();
  else if (k == "TYPE") out = Value(std::string(1, focus_ ? type_ : typeOf(varGet(rt_))));
  else if (k == "TYPEOUT") out = Value(focus_ && buf_.typedOut());
  else if (k == "CLEAR") out = Value(focus_ && buf_.fresh());
  else if (k == "DECPOS") {
    size_t p = buf_.mask().find('.');
    out = (focus_ && type_ == 'N' && p != std::string::npos) ? Value(int(p) + 1) : Value();
  } else return false;
  return true;
}

bool GetObject::set(std::string_view n, const Value& v) {
  std::string k = upperName(n);
  if (k == "ROW" && v.isNum()) row = int(v.num());
  else if (k == "COL" && v.isNum()) col = int(v.num());
  else if (k == "NAME" && v.isChar()) name = v.str();
  else if (k == "BLOCK") block = v;
  else if (k == "PICTURE") picture = v;
  else if (k == "POSTBLOCK") postBlock = v;
  else if (k == "PREBLOCK") preBlock = v;
  else if (k == "CARGO") cargo = v;
  else if (k == "COLORSPEC") colorSpec = v;
  else if (k == "SUBSCRIPT") subscript = v;
  else if (k == "EXITSTATE" && v.isNum()) exitState = int(v.num());
  else if (k == "CHANGED" && v.isLogical()) changed = v.logical();
  else if (k == "POS" && v.isNum()) buf_.setPos(int(v.num()) - 1);
  else if (k == "BUFFER" && v.isChar()) {
    buf_.setText(v.str());
    changed = true;
  } else if (k == "CLEAR" && v.isLogical()) {
    if (!v.logical()) buf_.cancelClear();
  } else return false;
  return true;
}

bool GetObject::call(Runtime& rt, std::string_view n, Args& args, Value& out) {
  std::string k = upperName(n);
  out = Value(ObjectRef(shared_from_this()));
  auto edited = [&] { changed = changed || buf_.changed(); };
  bool insert = rt.sets().flag(SET_INSERT);
  if (k == "SETFOCUS") setFocus(rt);
  else if (k == "KILLFOCUS") killFocus(rt);
  else if (k == "DISPLAY") display(rt);
  else if (k == "ASSIGN") assign(rt);
  else if (k == "UNDO") undo(rt);
  else if (k == "RESET" || k == "UPDATEBUFFER") {
    if (focus_) {
      std::string text, mask;
      layout(rt, varGet(rt), text, mask);
      buf_.setText(text);
      if (k == "RESET") buf_.home();
    }
    display(rt);
  } else if (k == "VARGET") out = varGet(rt);
  else if (k == "VARPUT") {
    varPut(rt, args[0]);
    out = args[0];
  } else if (k == "UNTRANSFORM") out = untransform(rt);
  else if (k == "BADDATE") out = Value(badDate(rt));
  else if (k == "COLORDISP") {
    if (args[0].isChar()) colorSpec = args[0];
    display(rt);
  } else if (!focus_) {
    // Editing methods act only on an entry that has the focus.
    return k == "HOME" || k == "END" || k == "LEFT" || k == "RIGHT" || k == "WORDLEFT" || k == "WORDRIGHT" ||
           k == "TODECPOS" || k == "BACKSPACE" || k == "DELETE" || k == "DELEND" || k == "DELWORDRIGHT" ||
           k == "DELLEFT" || k == "DELRIGHT" || k == "INSERT" || k == "OVERSTRIKE";
  } else if (k == "HOME") buf_.home();
  else if (k == "END") buf_.end();
  else if (k == "LEFT") buf_.left();
  else if (k == "RIGHT") buf_.right();
  else if (k == "WORDLEFT") buf_.wordLeft();
  else if (k == "WORDRIGHT") buf_.wordRight();
  else if (k == "TODECPOS") buf_.toDecPos();
  else if (k == "BACKSPACE" || k == "DELLEFT") buf_.backspace();
  else if (k == "DELETE" || k == "DELRIGHT") buf_.del();
  else if (k == "DELEND") buf_.delEnd();
  else if (k == "DELWORDRIGHT") buf_.delWordRight();
  else if (k == "INSERT" || k == "OVERSTRIKE") {
    insert = k == "INSERT";
    rejected = !(args[0].isChar() && !args[0].str().empty() && buf_.type(args[0].str()[0], insert));
  } else return false;
  edited();
  if (focus_ && k != "DISPLAY" && k != "SETFOCUS") display(rt);
  return true;
}

}  // namespace host::interact
