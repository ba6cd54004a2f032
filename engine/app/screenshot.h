#pragma once
// Screenshots: the GL framebuffer as a PNG file a person can look at.

#include <cstdint>
#include <span>
#include <string>

namespace engine {

/// Reads the bottom-left `width` x `height` pixels of the framebuffer bound for reading (call
/// before the buffer swap, so the back buffer still holds the frame) and writes them to `path`
/// as an 8-bit RGB PNG, top row first. Main thread, with the GL context current. On failure
/// returns false and sets `error` to one line naming the file and the reason.
bool WriteFramebufferPng(const std::string& path, int width, int height, std::string& error);

/// Reverses the order of the rows of a tightly packed image in place: GL returns rows bottom-up,
/// image files want them top-down. `pixels` holds height * width * channels bytes.
void FlipRowsVertically(std::span<std::uint8_t> pixels, int width, int height, int channels);

}  // namespace engine
