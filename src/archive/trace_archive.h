#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/forwarding_archive.h"

namespace vellumo {

// A JSON value as the tracer builds it. Scalars keep their finished JSON text; objects keep
// their members in reading order. Only repetition makes arrays: a field name that comes
// again in the same object turns its value into an array of every occurrence.
class TraceNode {
public:
    enum class Kind { kScalar, kObject, kArray };

    static TraceNode Scalar(std::string json_text);
    static TraceNode Object();

    Kind GetKind() const { return kind_; }
    const std::string& Text() const { return text_; }
    const std::vector<std::pair<std::string, TraceNode>>& Members() const { return members_; }
    const std::vector<TraceNode>& Elements() const { return elements_; }
    // The member of that name, or null.
    const TraceNode* Find(std::string_view key) const;

    // Adds a member; a repeated key gathers its values into an array. Returns the new value,
    // which stays at its address while nothing else is added to this object.
    TraceNode& Add(std::string key, TraceNode value);

    // The JSON text; `indent` spaces per level, or one line when 0.
    void AppendJson(std::string& out, int indent, int depth = 0) const;
    std::string ToJson(int indent = 2) const;

private:
    Kind kind_ = Kind::kObject;
    std::string text_;
    std::vector<std::pair<std::string, TraceNode>> members_;
    std::vector<TraceNode> elements_;
};

// JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8);
// The shortest text that reads back as the same float; non-finite values, which JSON has no
// number for, as the strings "NaN", "Infinity" and "-Infinity".
std::string JsonFloat(float value);

// Reads through another archive and records every value it reads as JSON, without changing
// what is read: each record as an object with its "class" and "version" and then its fields
// by the names the reader gives; groups as objects under their name; nested and base records
// under the key "record". Data blocks and resource files are recorded by size and FNV-1a
// 64-bit hash ("fnv1a64", 16 hex digits), never their bytes. Writes pass through unrecorded.
//
// When a read fails the exception passes through; the trace then holds what was read so
// far, with every open record and group closed by the readers' scopes.
class TraceArchive final : public VL_IOF_Forward {
public:
    explicit TraceArchive(VL_IOF_Virtual& inner);

    using VL_IOF_Forward::Read;
    void Read(VL_ResourceFile& value, std::string_view field) override;
    void Read(VL_DataBlock& value, std::string_view field) override;
    void Read(vl_string& value, std::string_view field) override;
    void Read(std::int64_t& value, std::string_view field) override;
    void Read(float& value, std::string_view field) override;
    void Read(Point& value, std::string_view field) override;
    void Read(std::uint32_t& value, std::string_view field) override;
    void Read(std::uint8_t& value, std::string_view field) override;
    void Read(bool& value, std::string_view field) override;
    void Read(std::int32_t& value, std::string_view field) override;

    void BeginRecord(std::u16string_view class_name, std::uint32_t version) override;
    void EndRecord() override;
    void BeginGroup(std::string_view name) override;
    void EndGroup() override;

    // The whole trace: an object holding what was read outside any record (for a document:
    // the header) and the top-level records.
    const TraceNode& Root() const { return root_; }
    // Hands the trace over once reading is done.
    TraceNode TakeRoot() {
        open_.clear();
        return std::exchange(root_, TraceNode::Object());
    }

private:
    TraceNode& Current() { return open_.empty() ? root_ : *open_.back(); }
    void Add(std::string_view field, TraceNode value);
    void FlushHeader();
    void Close() noexcept;

    TraceNode root_ = TraceNode::Object();
    std::vector<TraceNode*> open_;  // open records and groups, innermost last

    // A record's name and version are read before the record is announced; they are held
    // back until it is, and recorded as plain fields if it never is.
    std::optional<std::string> pending_class_;
    std::optional<std::uint32_t> pending_version_;
};

// FNV-1a, 64-bit: a quick fingerprint for telling blocks apart, not a secure hash.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes);

}  // namespace vellumo
