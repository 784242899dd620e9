#pragma once

#include <vector>

namespace vellumo {

// One audio file open for decoding into interleaved stereo floats at the mixer's rate.
class AudioFileDecoder {
public:
    virtual ~AudioFileDecoder() = default;
    // Appends the next decoded frames to `out`. False once the file has ended (its last
    // frames, if any, are appended by that call).
    virtual bool DecodeSome(std::vector<float>& out) = 0;
};

}  // namespace vellumo
