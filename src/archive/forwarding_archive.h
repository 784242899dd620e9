#pragma once

#include <functional>

#include "archive/archive.h"

namespace vellumo {

// Passes every read, write and structure call on to another archive, which it does not own.
// Decorators derive from it and override only what they watch.
class VL_IOF_Forward : public VL_IOF_Virtual {
public:
    explicit VL_IOF_Forward(VL_IOF_Virtual& inner) : inner_(inner) {}

    void Write(const VL_ResourceFile& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const VL_DataBlock& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const vl_string& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const std::int64_t& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const float& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const Point& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const std::uint32_t& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const std::uint8_t& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const bool& v, std::string_view f) override { inner_.Write(v, f); }
    void Write(const std::int32_t& v, std::string_view f) override { inner_.Write(v, f); }

    void Read(VL_ResourceFile& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(VL_DataBlock& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(vl_string& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(std::int64_t& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(float& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(Point& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(std::uint32_t& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(std::uint8_t& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(bool& v, std::string_view f) override { inner_.Read(v, f); }
    void Read(std::int32_t& v, std::string_view f) override { inner_.Read(v, f); }

    void BeginRecord(std::u16string_view name, std::uint32_t version) override {
        inner_.BeginRecord(name, version);
    }
    void EndRecord() override { inner_.EndRecord(); }
    void BeginGroup(std::string_view name) override { inner_.BeginGroup(name); }
    void EndGroup() override { inner_.EndGroup(); }

    std::uint64_t Offset() const override { return inner_.Offset(); }

protected:
    VL_IOF_Virtual& inner() { return inner_; }

private:
    VL_IOF_Virtual& inner_;
};

// Calls `after_block` with the offset reached after every data block or resource file read.
// A reader over a mapped file uses it to give the pages it has passed back to the system, so
// a document's large blocks are held once, in their own arrays, not also as file pages.
class VL_IOF_BlockProgress final : public VL_IOF_Forward {
public:
    VL_IOF_BlockProgress(VL_IOF_Virtual& inner, std::function<void(std::uint64_t)> after_block)
        : VL_IOF_Forward(inner), after_block_(std::move(after_block)) {}

    using VL_IOF_Forward::Read;
    void Read(VL_ResourceFile& v, std::string_view f) override {
        VL_IOF_Forward::Read(v, f);
        after_block_(Offset());
    }
    void Read(VL_DataBlock& v, std::string_view f) override {
        VL_IOF_Forward::Read(v, f);
        after_block_(Offset());
    }

private:
    std::function<void(std::uint64_t)> after_block_;
};

}  // namespace vellumo
