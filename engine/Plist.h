// A reader of XML property lists (dict, array, string, integer, real, true, false, date,
// data as text). Errors name the file and what is wrong.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PlistValue {
    enum class Type { NONE, DICT, ARRAY, STRING, INTEGER, REAL, BOOL };
    Type type = Type::NONE;
    std::string text;  // strings, and the text of numbers
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    // The member `key` of a dict, or null.
    const PlistValue* get(const std::string& key) const;
    // Numbers, numeric strings and bools (1 or 0) as a number; 0 otherwise.
    double asNumber() const;
    std::string asString() const;
    bool asBool() const;
};

// Parses plist text. On failure returns false and sets `error`.
bool parsePlist(const std::string& text, PlistValue& out, std::string& error);
// Reads and parses a file found through the file lookup; logs "<file>: <error>" on failure.
bool readPlistFile(const std::string& name, PlistValue& out);

// Parses "{x,y}" and "{{x,y},{w,h}}" strings; false when malformed.
bool parsePlistPoint(const std::string& s, float& x, float& y);
bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h);

}  // namespace engine
