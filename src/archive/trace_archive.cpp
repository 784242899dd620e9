/*
 * Records, as a JSON tree, every value read through another archive. TraceNode holds either
 * finished scalar text or members in reading order; Add folds a repeated key into an array, and
 * AppendJson writes the tree out recursively. Each TraceArchive::Read first forwards to the inner
 * archive, so a read that throws records nothing. It then adds a node to the innermost open record
 * or group, kept as a stack of pointers into the tree. A "class" string and the "version" after it
 * are held back for BeginRecord to claim; any other step writes them out as plain fields.
 */
#include "archive/trace_archive.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "archive/text.h"

namespace vellumo {

namespace {

constexpr std::string_view kClassKey = "class";
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kRecordKey = "record";

// std::to_string promotes small types, so a std::uint8_t of 200 becomes the number text "200", not
// a character.
template <class Integer>
TraceNode Number(Integer value) {
    return TraceNode::Scalar(std::to_string(value));
}

// Writes 16 zero-padded lowercase hex digits plus the terminator into 17 bytes; 255 gives
// "00000000000000ff".
std::string Hex64(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// A block's bytes are summed up, never copied into the trace.
void AddBlock(TraceNode& node, const VL_DataBlock& block) {
    // The size is a JSON number. The hash is a quoted hex string, so readers that hold JSON
    // numbers as doubles cannot round it.
    node.Add("size", Number(block.data.size()));
    node.Add("fnv1a64", TraceNode::Scalar(JsonString(Hex64(Fnv1a64(block.data)))));
    node.Add("name", TraceNode::Scalar(JsonString(ToUtf8(block.name))));
}

// With indent 0 nothing is added, which gives one-line output; with indent 2 at depth 3 a newline
// and 6 spaces are added.
void NewLine(std::string& out, int indent, int depth) {
    if (indent == 0)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * depth, ' ');
}

}  // namespace

// Each byte is XORed in before the multiply. An empty span returns the starting value unchanged.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Escapes byte by byte. Bytes from 0x80 up pass through untouched, so multi-byte UTF-8 sequences
// stay whole.
std::string JsonString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        // The unsigned copy is needed because a signed char would make bytes from 0x80 up
        // negative, and they would then pass the < 0x20 test and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escaped[7];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// std::to_chars without a format gives the shortest text that reads back as the same float, so
// 0.1f gives "0.1". Its longest output is well under the 32-byte buffer.
std::string JsonFloat(float value) {
    if (std::isnan(value))
        return "\"NaN\"";
    if (std::isinf(value))
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TraceNode TraceNode::Scalar(std::string json_text) {
    TraceNode node;
    node.kind_ = Kind::kScalar;
    node.text_ = std::move(json_text);
    return node;
}

// A default node is already an object with no members.
TraceNode TraceNode::Object() {
    return TraceNode();
}

// Linear scan that returns the first match; for a repeated key this is the array that holds every
// occurrence.
const TraceNode* TraceNode::Find(std::string_view key) const {
    for (const auto& [name, value] : members_) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

// Trace: Add("x", 1) gives x: 1, Add("x", 2) gives x: [1, 2], and Add("x", 3) gives [1, 2, 3]. The
// reference returned points into members_ or elements_, so a later add to the same node can move
// it. TraceArchive relies on only the innermost open node receiving adds.
TraceNode& TraceNode::Add(std::string key, TraceNode value) {
    for (auto& [name, existing] : members_) {
        if (name != key)
            continue;
        if (existing.kind_ != Kind::kArray) {
            TraceNode array;
            array.kind_ = Kind::kArray;
            array.elements_.push_back(std::move(existing));
            existing = std::move(array);
        }
        return existing.elements_.emplace_back(std::move(value));
    }
    return members_.emplace_back(std::move(key), std::move(value)).second;
}

void TraceNode::AppendJson(std::string& out, int indent, int depth) const {
    switch (kind_) {
        case Kind::kScalar:
            out += text_;
            return;
        case Kind::kObject: {
            // An empty object prints as "{}". Arrays need no such case because Add only ever
            // creates them with two elements.
            if (members_.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, value] : members_) {
                if (!first)
                    out += ',';
                first = false;
                NewLine(out, indent, depth + 1);
                out += JsonString(key);
                // The space after the colon appears only in indented output.
                out += indent == 0 ? ":" : ": ";
                value.AppendJson(out, indent, depth + 1);
            }
            NewLine(out, indent, depth);
            out += '}';
            return;
        }
        case Kind::kArray: {
            out += '[';
            bool first = true;
            for (const auto& element : elements_) {
                if (!first)
                    out += ',';
                first = false;
                NewLine(out, indent, depth + 1);
                element.AppendJson(out, indent, depth + 1);
            }
            NewLine(out, indent, depth);
            out += ']';
            return;
        }
    }
}

std::string TraceNode::ToJson(int indent) const {
    std::string out;
    AppendJson(out, indent);
    return out;
}

TraceArchive::TraceArchive(VL_IOF_Virtual& inner) : VL_IOF_Forward(inner) {}

void TraceArchive::FlushHeader() {
    // Take both first: adding them must not see them again.
    auto name = std::exchange(pending_class_, std::nullopt);
    auto version = std::exchange(pending_version_, std::nullopt);
    if (name)
        Current().Add(std::string(kClassKey), TraceNode::Scalar(JsonString(*name)));
    if (version)
        Current().Add(std::string(kVersionKey), Number(*version));
}

// Flushing first keeps a held-back class and version ahead of this field, in reading order.
void TraceArchive::Add(std::string_view field, TraceNode value) {
    FlushHeader();
    Current().Add(std::string(field), std::move(value));
}

// The bytes themselves are summed up by AddBlock beside the resource id and module.
void TraceArchive::Read(VL_ResourceFile& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    TraceNode node = TraceNode::Object();
    node.Add("resource id", Number(value.resource_id));
    node.Add("module", TraceNode::Scalar(JsonString(ToUtf8(value.module))));
    AddBlock(node, value);
    Add(field, std::move(node));
}

void TraceArchive::Read(VL_DataBlock& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    TraceNode node = TraceNode::Object();
    AddBlock(node, value);
    Add(field, std::move(node));
}

void TraceArchive::Read(vl_string& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    // A "class" string is held back for a BeginRecord that may follow. Flushing first means a
    // previous unclaimed class is recorded as a field rather than overwritten.
    if (field == kClassKey) {
        FlushHeader();
        pending_class_ = ToUtf8(value);
        return;
    }
    Add(field, TraceNode::Scalar(JsonString(ToUtf8(value))));
}

void TraceArchive::Read(std::int64_t& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    Add(field, Number(value));
}

void TraceArchive::Read(float& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    Add(field, TraceNode::Scalar(JsonFloat(value)));
}

void TraceArchive::Read(Point& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    TraceNode node = TraceNode::Object();
    node.Add("x", Number(value.x));
    node.Add("y", Number(value.y));
    Add(field, std::move(node));
}

void TraceArchive::Read(std::uint32_t& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    // Only the first "version" after a held-back class is held; a second one, or a "version" with
    // no class before it, is recorded as a plain field.
    if (field == kVersionKey && pending_class_ && !pending_version_) {
        pending_version_ = value;
        return;
    }
    Add(field, Number(value));
}

void TraceArchive::Read(std::uint8_t& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    Add(field, Number(value));
}

void TraceArchive::Read(bool& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    // The bare literals are used unquoted, as JSON booleans.
    Add(field, TraceNode::Scalar(value ? "true" : "false"));
}

void TraceArchive::Read(std::int32_t& value, std::string_view field) {
    VL_IOF_Forward::Read(value, field);
    Add(field, Number(value));
}

void TraceArchive::BeginRecord(std::u16string_view class_name, std::uint32_t version) {
    VL_IOF_Forward::BeginRecord(class_name, version);
    // The held-back name and version are this record's own.
    pending_class_.reset();
    pending_version_.reset();
    TraceNode node = TraceNode::Object();
    // The class and version come from the call's own arguments. A second record in the same node
    // turns "record" into an array.
    node.Add(std::string(kClassKey), TraceNode::Scalar(JsonString(ToUtf8(class_name))));
    node.Add(std::string(kVersionKey), Number(version));
    open_.push_back(&Current().Add(std::string(kRecordKey), std::move(node)));
}

void TraceArchive::Close() noexcept {
    // Runs from the readers' scope guards, also while an exception unwinds, so it must not
    // throw; a held-back value that cannot be stored for lack of memory is left out.
    try {
        FlushHeader();
    } catch (...) {
        pending_class_.reset();
        pending_version_.reset();
    }
    // An unmatched End finds the stack empty and leaves the trace as it is. Flushing happens
    // before the pop, so held-back values land in the node being closed.
    if (!open_.empty())
        open_.pop_back();
}

void TraceArchive::EndRecord() {
    VL_IOF_Forward::EndRecord();
    Close();
}

void TraceArchive::BeginGroup(std::string_view name) {
    VL_IOF_Forward::BeginGroup(name);
    // Flushing before opening puts a held-back class and version in the enclosing node, not inside
    // the group.
    FlushHeader();
    open_.push_back(&Current().Add(std::string(name), TraceNode::Object()));
}

void TraceArchive::EndGroup() {
    VL_IOF_Forward::EndGroup();
    Close();
}

}  // namespace vellumo
