#pragma once

// The host's error values and the texts it shows for them.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace vellumo {

inline constexpr std::uint32_t kErrorUnspecified = 0x80004005;
inline constexpr std::uint32_t kErrorNoDirect3D = 0x82000001;
inline constexpr std::uint32_t kErrorNoCompatibleDevice = 0x82000003;
inline constexpr std::uint32_t kErrorNoHardwareDevice = 0x82000005;
inline constexpr std::uint32_t kErrorHardwareLacksFeature = 0x82000006;
inline constexpr std::uint32_t kErrorInitFailed = 0x82000007;
inline constexpr std::uint32_t kErrorHardwareLacksFeatureInMode = 0x82000009;
inline constexpr std::uint32_t kErrorMediaNotFound = 0x8200000b;
inline constexpr std::uint32_t kErrorResetFailed = 0x8200000c;
inline constexpr std::uint32_t kErrorNoDeviceObjects = 0x8200000d;
inline constexpr std::uint32_t kErrorCreateDeviceFailed = 0x8200000e;
inline constexpr std::uint32_t kErrorNoPreview = 0x8200000f;
inline constexpr std::uint32_t kErrorOutOfMemory = 0x8007000e;
inline constexpr std::uint32_t kErrorOutOfVideoMemory = 0x8876017c;

// The program's string table (ids 1000 and 2100..2212); empty for an unknown id.
std::string_view LoadString(int id);

// The string id shown for an error value: 2100 for any value not in the table.
int ErrorTextId(std::uint32_t error);

// The text for `error`, cut to capacity - 1 characters as a Windows buffer of `capacity`
// would hold; true unless it is the text for an unspecified problem (2100).
bool GetErrorText(std::uint32_t error, std::string* text, std::size_t capacity);

// The error value for an exception that escaped a frame: kErrorOutOfMemory for a failed
// allocation, kErrorUnspecified for anything else (a programming error is never a media
// failure). `detail` says what was thrown, for the line on stderr.
std::uint32_t ErrorOfException(std::exception_ptr thrown, std::string* detail);

}  // namespace vellumo
