#pragma once
// A small JSON document model with a strict parser and a compact writer.
// Objects keep their keys in insertion order, because the saved game's stored
// form is defined by key order and designers read data files top to bottom.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

class ParseError : public std::runtime_error {
public:
    ParseError(std::string message, int line, int column);
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

enum class Type { Null, Bool, Number, String, Array, Object };

const char* typeName(Type t);

class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : type_(Type::Bool), bool_(b) {}
    Value(int i) : type_(Type::Number), number_(i), integral_(true) {}
    Value(std::int64_t i) : type_(Type::Number), number_(static_cast<double>(i)), integral_(true) {}
    Value(double d) : type_(Type::Number), number_(d) {}
    Value(float f) : type_(Type::Number), number_(f), isFloat_(true) {}
    Value(const char* s) : type_(Type::String), string_(s) {}
    Value(std::string s) : type_(Type::String), string_(std::move(s)) {}
    Value(std::string_view s) : type_(Type::String), string_(s) {}
    Value(Array a) : type_(Type::Array), array_(std::move(a)) {}

    static Value object() { Value v; v.type_ = Type::Object; return v; }
    static Value array() { Value v; v.type_ = Type::Array; return v; }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }
    // A number written without fraction or exponent, or built from an integer.
    bool isIntegral() const { return type_ == Type::Number && integral_; }

    // Accessors throw std::logic_error on a type mismatch; callers check first.
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;
    Object& asObject();

    // Object access. find() returns nullptr when the key is absent (or this is not an object).
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Inserts a null member at the end when the key is absent. Turns a null into an object.
    Value& operator[](std::string_view key);
    void push_back(Value v);  // turns a null into an array
    std::size_t size() const;  // members or elements; 0 for scalars

    // The raw number text as it stood in the source (empty for built values); lets a
    // reader tell 2 from 2.0 and keep full precision of large integers.
    const std::string& numberText() const { return numberText_; }

    bool operator==(const Value& other) const;

private:
    friend class Parser;
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    bool integral_ = false;
    bool isFloat_ = false;  // written with float (not double) shortest round-trip precision
    std::string numberText_;
    std::string string_;
    Array array_;
    Object object_;

    friend void write(std::string& out, const Value& v);
};

// Strict RFC 8259 parsing: no comments, no trailing commas, one value and white space only.
Value parse(std::string_view text);

// Compact form: no white space, object keys in stored order.
void write(std::string& out, const Value& v);
std::string write(const Value& v);
// Pretty form for people: two-space indentation.
std::string writePretty(const Value& v);

// Low-level writers shared by hand-written serializers that must be fast.
void writeString(std::string& out, std::string_view s);  // quoted and escaped
void writeNumber(std::string& out, float f);    // shortest text that reads back to the same float
void writeNumber(std::string& out, double d);   // shortest text that reads back to the same double
void writeNumber(std::string& out, std::int64_t i);

}  // namespace engine::json
