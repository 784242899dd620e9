/*
 * Builds an indented JSON object in one growing string. Every value call writes its key through
 * Key, which places the comma, the newline and two spaces per open object. first_ holds one flag
 * per open object, true while that object has no member yet: BeginObject pushes a flag and
 * EndObject pops one. Finish closes whatever is still open and hands the text over, so it is
 * called last and only once.
 */
#include "scene/state_writer.h"

#include <charconv>
#include <cmath>

#include "archive/trace_archive.h"  // JsonString, JsonFloat
#include "platform/log/assert.h"

namespace vellumo {

namespace {

// JSON has no number for NaN or the infinities; they are written as strings, as the
// document tracer does, so a broken simulation shows in the dump instead of breaking it.
std::string JsonDouble(double value) {
    if (!std::isfinite(value))
        return JsonFloat(static_cast<float>(value));
    char text[32];
    // Without a format argument, to_chars gives the shortest text that reads back as the same
    // double; 32 chars are enough for any such text, so result.ptr marks its end.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

// The root object is open from the start: text_ begins with its brace and first_ with its flag, so
// first_ is never empty.
StateWriter::StateWriter() : text_("{"), first_{true} {}

void StateWriter::Key(std::string_view key) {
    VL_ASSERT(!first_.empty());
    if (!first_.back())
        text_ += ',';
    first_.back() = false;
    text_ += '\n';
    // Two spaces per open object: a member of the root is indented by 2, a member one object
    // deeper by 4.
    text_.append(2 * first_.size(), ' ');
    text_ += JsonString(key);
    text_ += ": ";
}

void StateWriter::BeginObject(std::string_view key) {
    Key(key);
    text_ += '{';
    first_.push_back(true);
}

void StateWriter::EndObject() {
    // The root's flag is never popped here; only Finish writes the root's closing brace.
    VL_ASSERT(first_.size() > 1);
    const bool empty = first_.back();
    first_.pop_back();
    // An object with no members closes on the same line, so BeginObject("a") followed at once by
    // EndObject gives "a": {}.
    if (!empty) {
        text_ += '\n';
        text_.append(2 * first_.size(), ' ');
    }
    text_ += '}';
}

void StateWriter::Number(std::string_view key, double value) {
    Key(key);
    text_ += JsonDouble(value);
}

void StateWriter::Integer(std::string_view key, std::int64_t value) {
    Key(key);
    text_ += std::to_string(value);
}

void StateWriter::Bool(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
}

void StateWriter::String(std::string_view key, std::string_view utf8) {
    Key(key);
    text_ += JsonString(utf8);
}

void StateWriter::Numbers(std::string_view key, std::span<const float> values) {
    Key(key);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text_ += ", ";
        text_ += JsonFloat(values[i]);
    }
    text_ += ']';
}

void StateWriter::Integers(std::string_view key, std::span<const std::int32_t> values) {
    Key(key);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text_ += ", ";
        text_ += std::to_string(values[i]);
    }
    text_ += ']';
}

std::string StateWriter::Finish() {
    while (first_.size() > 1)
        EndObject();
    // A document with no members comes out as "{}" and a newline; otherwise the closing brace goes
    // on its own line.
    text_ += first_.back() ? "}\n" : "\n}\n";
    // text_ is moved out, so after this the writer no longer holds the document.
    return std::move(text_);
}

}  // namespace vellumo
