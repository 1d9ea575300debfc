/*
 * Reads XML property lists into a tree of PlistValue and turns the point and rectangle strings
 * found in them into floats. A single forward pass does the reading: the parser keeps one position
 * in the text, reads a tag, and lets the tag's name decide how the content after it is consumed,
 * recursing for dicts and arrays. The first fault stops everything and its message travels up
 * unchanged. The public functions parse into locals and copy to the caller's outputs only on
 * success, so a failed call leaves the earlier values in place.
 */
#include "engine/Plist.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Deeper nesting than this is taken for a broken file, not followed down the stack.
constexpr int MAX_DEPTH = 200;

// The four white-space characters of XML. Unlike the C library's isspace, the test does not depend
// on the locale and accepts negative char values.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Text made up of white space alone gives an empty string: b stops at e, and the second loop then
// has nothing left to do.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Locale-independent number parsing of a whole string (a leading '+' is allowed).
template <class T>
bool parseWhole(const std::string& text, T& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars takes a leading '-' but not a '+', so the plus is stepped over here.
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    auto result = std::from_chars(b, e, out);
    // Both tests are needed: ec reports text without a number and values out of range for T, while
    // ptr catches trailing characters, as in "12px", where from_chars itself succeeds.
    return result.ec == std::errc() && result.ptr == e;
}

// Appends one code point as one to four UTF-8 bytes: the lead byte holds the highest bits, each
// later byte six more. For example 0x20AC takes the three-byte branch and gives E2 82 AC. The
// caller rejects values above 0x10FFFF, so four bytes are enough.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// One tag as readTag() leaves it, attributes dropped. "<a/>" sets selfClosing and "</a>" sets
// closing; a tag with both is refused there, so callers need not handle the mix.
struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
};

// A recursive-descent reader of the XML subset that property lists use. Every fault stops
// the parse with a message that carries the line.
class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    // Accepts either a value wrapped in <plist> or a bare value as the root. Each step starts
    // where the one before left pos_, so skipMisc() has to run before each readTag(), which
    // insists on standing at a '<'.
    bool parseDocument(PlistValue& out) {
        skipMisc();
        if (atEnd()) return fail("the file is empty");
        Tag tag;
        if (!readTag(tag)) return false;
        if (tag.closing) return fail("unexpected </" + tag.name + ">");
        if (tag.name == "plist") {
            if (tag.selfClosing) return fail("<plist> holds no value");
            skipMisc();
            Tag inner;
            if (!readTag(inner)) return false;
            if (inner.closing) return fail("<plist> holds no value");
            // The root value counts as depth 1, so values may nest MAX_DEPTH levels and the next
            // level is refused.
            if (!parseValue(inner, out, 1)) return false;
            skipMisc();
            Tag end;
            if (!readTag(end)) return false;
            if (!end.closing || end.name != "plist")
                return fail("expected </plist>, found " + describe(end));
        } else if (!parseValue(tag, out, 1)) {
            return false;
        }
        skipMisc();
        // Comments and white space may follow the root, but a second root or loose text is an
        // error.
        if (!atEnd()) return fail("unexpected text after the end of the document");
        return true;
    }

    const std::string& error() const { return error_; }

  private:
    bool atEnd() const { return pos_ >= s_.size(); }
    bool startsWith(const char* prefix) const {
        // compare() throws when pos_ is past the end of the text but accepts pos_ equal to the
        // size, where it finds no match. Code that moves pos_ must keep it within that limit.
        return s_.compare(pos_, strlen(prefix), prefix) == 0;
    }

    // Lines count from 1. The text is scanned from its start on each call, which is affordable
    // because only the first failure asks for a line.
    int lineAt(size_t pos) const {
        int line = 1;
        for (size_t i = 0; i < pos && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        return line;
    }

    // Keeps the first message only, so an outer level cannot replace the precise cause found
    // deeper down. The line is that of pos_ at the time of the call, which for an unexpected tag
    // is just past that tag. It returns false so that callers can fail and return in one
    // statement.
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = "line " + std::to_string(lineAt(pos_)) + ": " + what;
        return false;
    }

    static std::string describe(const Tag& t) {
        return t.closing ? "</" + t.name + ">" : "<" + t.name + ">";
    }

    // Whitespace, comments, processing instructions and the doctype.
    void skipMisc() {
        // Loops because these pieces may follow each other in any order; it ends when a pass finds
        // none of them.
        for (;;) {
            while (!atEnd() && isSpace(s_[pos_])) ++pos_;
            if (startsWith("<!--")) {
                size_t end = s_.find("-->", pos_ + 4);
                // An unterminated comment swallows the rest of the text, so a readTag() that
                // follows reports the unexpected end.
                pos_ = end == std::string::npos ? s_.size() : end + 3;
            } else if (startsWith("<?")) {
                size_t end = s_.find("?>", pos_ + 2);
                pos_ = end == std::string::npos ? s_.size() : end + 2;
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                // Declarations inside the doctype's square brackets contain '>' themselves, so
                // only a '>' outside the brackets ends it. In "<!DOCTYPE a [<!ELEMENT a ANY>]>"
                // the first '>' is met at depth 1 and passed over.
                int depth = 0;
                while (!atEnd()) {
                    char c = s_[pos_++];
                    if (c == '[') ++depth;
                    if (c == ']') --depth;
                    if (c == '>' && depth <= 0) break;
                }
            } else {
                return;
            }
        }
    }

    // Reads one tag with pos_ at its '<' and leaves pos_ just after its '>'. It does not check
    // that tags pair up; parseDocument(), parseValue() and readText() do that.
    bool readTag(Tag& tag) {
        if (atEnd()) return fail("unexpected end of the file");
        if (s_[pos_] != '<') return fail("expected a tag, found text");
        ++pos_;
        tag = Tag();
        if (!atEnd() && s_[pos_] == '/') {
            tag.closing = true;
            ++pos_;
        }
        size_t start = pos_;
        while (!atEnd() && !isSpace(s_[pos_]) && s_[pos_] != '>' && s_[pos_] != '/') ++pos_;
        tag.name = s_.substr(start, pos_ - start);
        if (tag.name.empty()) return fail("a tag without a name");
        // Attributes carry nothing a plist reader needs; quoted values may hold '>'.
        while (!atEnd() && s_[pos_] != '>') {
            char c = s_[pos_];
            if (c == '"' || c == '\'') {
                size_t end = s_.find(c, pos_ + 1);
                if (end == std::string::npos) break;
                pos_ = end + 1;
                continue;
            }
            // Only a slash at the very end makes the tag self-closing. In "<a b=x/y>" the slash
            // sets the flag and the 'y' clears it again; white space after the slash leaves it
            // set.
            if (c == '/')
                tag.selfClosing = true;
            else if (!isSpace(c))
                tag.selfClosing = false;
            ++pos_;
        }
        if (atEnd()) return fail("unterminated tag <" + tag.name);
        ++pos_;
        if (tag.closing && tag.selfClosing) return fail("malformed tag </" + tag.name + "/>");
        return true;
    }

    // Character data up to the closing tag of `name`, entities decoded.
    bool readText(const std::string& name, std::string& out) {
        // The opening tag has been consumed by now, and on success the closing tag is too. A child
        // element is an error, since the only tag accepted here is the matching closing one.
        out.clear();
        for (;;) {
            if (atEnd()) return fail("unterminated <" + name + ">");
            char c = s_[pos_];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    size_t end = s_.find("]]>", pos_ + 9);
                    if (end == std::string::npos) return fail("unterminated CDATA section");
                    // CDATA is copied as it stands, with no entity decoding. The 9 is the length
                    // of the opening marker.
                    out.append(s_, pos_ + 9, end - pos_ - 9);
                    pos_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    size_t end = s_.find("-->", pos_ + 4);
                    if (end == std::string::npos) return fail("unterminated comment");
                    // A comment drops out without splitting the text: "a<!--x-->b" reads as "ab".
                    pos_ = end + 3;
                    continue;
                }
                Tag end;
                if (!readTag(end)) return false;
                if (!end.closing || end.name != name)
                    return fail("expected </" + name + ">, found " + describe(end));
                return true;
            }
            if (c == '&') {
                size_t semi = s_.find(';', pos_);
                // The distance limit leaves at most 11 characters between '&' and ';'. Without it,
                // a bare '&' would pair with a semicolon far away and the error would quote all
                // the text between.
                if (semi == std::string::npos || semi - pos_ > 12) return fail("a stray '&'");
                std::string entity = s_.substr(pos_ + 1, semi - pos_ - 1);
                if (entity == "amp")
                    out += '&';
                else if (entity == "lt")
                    out += '<';
                else if (entity == "gt")
                    out += '>';
                else if (entity == "quot")
                    out += '"';
                else if (entity == "apos")
                    out += '\'';
                else if (entity.size() > 1 && entity[0] == '#') {
                    // Decimal and hexadecimal references share one path: "&#65;" and "&#x41;" both
                    // yield 'A'.
                    bool hex = entity[1] == 'x' || entity[1] == 'X';
                    std::string digits = entity.substr(hex ? 2 : 1);
                    unsigned long cp = 0;
                    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp,
                                             hex ? 16 : 10);
                    if (digits.empty() || r.ec != std::errc() ||
                        r.ptr != digits.data() + digits.size() || cp > 0x10FFFF)
                        return fail("bad character reference &" + entity + ";");
                    appendUtf8(out, cp);
                } else {
                    return fail("unknown entity &" + entity + ";");
                }
                pos_ = semi + 1;
                continue;
            }
            out += c;
            ++pos_;
        }
    }

    // Reads the value whose opening tag the caller has just consumed, up to and including its
    // closing tag. Dicts and arrays call back in here with depth + 1, which bounds the stack used.
    // On failure `out` may be half filled; parsePlist() keeps such a value from its caller.
    bool parseValue(const Tag& tag, PlistValue& out, int depth) {
        if (depth > MAX_DEPTH) return fail("nesting too deep");
        if (tag.closing) return fail("expected a value, found " + describe(tag));
        out = PlistValue();
        const std::string& n = tag.name;
        if (n == "dict") {
            out.type = PlistValue::Type::DICT;
            if (tag.selfClosing) return true;
            for (;;) {
                skipMisc();
                Tag keyTag;
                if (!readTag(keyTag)) return false;
                if (keyTag.closing && keyTag.name == "dict") return true;
                if (keyTag.closing || keyTag.name != "key")
                    return fail("expected <key> in <dict>, found " + describe(keyTag));
                std::string key;
                // "<key/>" is accepted as the empty key.
                if (!keyTag.selfClosing && !readText("key", key)) return false;
                skipMisc();
                Tag valueTag;
                if (!readTag(valueTag)) return false;
                // Caught here, not in the recursive call, so that the message can name the key.
                if (valueTag.closing) return fail("the key \"" + key + "\" has no value");
                PlistValue value;
                if (!parseValue(valueTag, value, depth + 1)) return false;
                // When a key occurs twice, the later value replaces the earlier one.
                out.dict[key] = std::move(value);
            }
        }
        if (n == "array") {
            out.type = PlistValue::Type::ARRAY;
            if (tag.selfClosing) return true;
            for (;;) {
                skipMisc();
                Tag item;
                if (!readTag(item)) return false;
                // Any other closing tag falls through to parseValue(), which refuses it as not
                // being a value.
                if (item.closing && item.name == "array") return true;
                PlistValue value;
                if (!parseValue(item, value, depth + 1)) return false;
                out.array.push_back(std::move(value));
            }
        }
        if (n == "true" || n == "false") {
            out.type = PlistValue::Type::BOOL;
            out.boolean = n == "true";
            // Number and text are filled in as well, so code that reads the fields directly finds
            // 1 or 0 and the element's name.
            out.number = out.boolean ? 1 : 0;
            out.text = n;
            std::string ignored;
            // The long form "<true></true>" is accepted too; text inside it is read past and
            // dropped.
            return tag.selfClosing || readText(n, ignored);
        }
        if (n == "string" || n == "date" || n == "data") {
            out.type = PlistValue::Type::STRING;
            if (!tag.selfClosing && !readText(n, out.text)) return false;
            // White space in a <string> is content and stays; around a date or data it is only
            // layout.
            if (n != "string") out.text = trim(out.text);
            // Data stays in its encoded text form; only the line breaks and indentation within it
            // are taken out.
            if (n == "data") {
                std::string compact;
                for (char c : out.text)
                    if (!isSpace(c)) compact += c;
                out.text = compact;
            }
            return true;
        }
        if (n == "integer" || n == "real") {
            std::string text;
            if (!tag.selfClosing && !readText(n, text)) return false;
            out.text = trim(text);
            if (n == "integer") {
                // Parsed as an integer first, so "1.5" and values beyond 64 bits are refused. The
                // double that is stored may round beyond 2^53, while `text` keeps the exact
                // digits. An empty or self-closing element fails as well.
                long long v = 0;
                if (!parseWhole(out.text, v))
                    return fail("<integer> \"" + out.text + "\" is not an integer");
                out.type = PlistValue::Type::INTEGER;
                out.number = double(v);
            } else {
                double v = 0;
                if (!parseWhole(out.text, v))
                    return fail("<real> \"" + out.text + "\" is not a number");
                out.type = PlistValue::Type::REAL;
                out.number = v;
            }
            return true;
        }
        return fail("unknown element " + describe(tag));
    }

    // Held by reference: the text must outlive the parser.
    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

// Parses the float list of a "{a,b}" group; `pos` moves past it.
bool parseGroup(const std::string& s, size_t& pos, float& a, float& b) {
    if (pos >= s.size() || s[pos] != '{') return false;
    size_t comma = s.find(',', pos);
    size_t close = s.find('}', pos);
    // The comma has to come before the brace that closes this group. For "{1},{2,3}" the first
    // comma lies after the first '}', so the group is refused and does not borrow from the next
    // one.
    if (comma == std::string::npos || close == std::string::npos || comma > close) return false;
    if (!parseWhole(s.substr(pos + 1, comma - pos - 1), a)) return false;
    if (!parseWhole(s.substr(comma + 1, close - comma - 1), b)) return false;
    // Moved only on success, to the character after the '}', where the callers go on checking.
    pos = close + 1;
    return true;
}

std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!isSpace(c)) out += c;
    return out;
}

}  // namespace

// The pointer refers to the entry inside this value's own map, so it lives no longer than that
// entry. Null stands both for a missing key and for a value that is not a dict.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (type != Type::DICT) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

double PlistValue::asNumber() const {
    switch (type) {
        case Type::INTEGER:
        case Type::REAL:
        case Type::BOOL:
            return number;
        case Type::STRING: {
            double v = 0;
            // The result has to be tested: for "12px" parseWhole() has already stored 12 in v when
            // it returns false, and the answer must be 0.
            return parseWhole(trim(text), v) ? v : 0;
        }
        default:
            return 0;
    }
}

// Numbers come back as they were written, trimmed but not reformatted, so "1.50" stays "1.50".
// Dicts, arrays and NONE give an empty string.
std::string PlistValue::asString() const {
    switch (type) {
        case Type::STRING:
        case Type::INTEGER:
        case Type::REAL:
            return text;
        case Type::BOOL:
            return boolean ? "true" : "false";
        default:
            return "";
    }
}

bool PlistValue::asBool() const {
    switch (type) {
        case Type::BOOL:
            return boolean;
        case Type::INTEGER:
        case Type::REAL:
            return number != 0;
        case Type::STRING: {
            std::string t = trim(text);
            // The words are matched in just these spellings; other text is true only if it is a
            // number other than zero.
            if (t == "true" || t == "YES" || t == "yes") return true;
            double v = 0;
            return parseWhole(t, v) && v != 0;
        }
        default:
            return false;
    }
}

bool parsePlist(const std::string& text, PlistValue& out, std::string& error) {
    Parser parser(text);
    // Parsed into a local, so `out` is replaced only by a complete tree.
    PlistValue value;
    if (!parser.parseDocument(value)) {
        error = parser.error();
        return false;
    }
    out = std::move(value);
    error.clear();
    return true;
}

bool readPlistFile(const std::string& name, PlistValue& out) {
    std::string text;
    if (!FileUtils::getInstance().readFile(name, text)) {
        log("%s: cannot find or read the file", name.c_str());
        return false;
    }
    std::string error;
    if (!parsePlist(text, out, error)) {
        log("%s: %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool parsePlistPoint(const std::string& s, float& x, float& y) {
    std::string t = withoutSpaces(s);
    size_t pos = 0;
    float a, b;
    // The group must reach the end of the string, so "{1,2}x" is refused.
    if (!parseGroup(t, pos, a, b) || pos != t.size()) return false;
    x = a;
    y = b;
    return true;
}

bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h) {
    std::string t = withoutSpaces(s);
    if (t.size() < 2 || t.front() != '{' || t.back() != '}') return false;
    // Starts inside the outer brace. With "{{1,2},{3,4}}", 13 characters long, the first group
    // leaves pos at the comma (6), the second starts at 7 and leaves pos at 12, the final brace,
    // which is what the last check demands.
    size_t pos = 1;
    float a, b, c, d;
    if (!parseGroup(t, pos, a, b)) return false;
    if (pos >= t.size() || t[pos] != ',') return false;
    ++pos;
    if (!parseGroup(t, pos, c, d)) return false;
    if (pos != t.size() - 1) return false;
    x = a;
    y = b;
    w = c;
    h = d;
    return true;
}

}  // namespace engine
