// Large zero-filled memory regions (whole loaded files).
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled read-write region; null on failure. Pages are only touched
// when written, so an unused tail costs nothing.
void* map_zeroed(std::size_t length);
void unmap(void* base, std::size_t length);

} // namespace platform
