// SPDX-License-Identifier: MIT
#pragma once

// How the process's heap is laid out for a picture viewer. Call first thing in the program,
// before any thread starts.

namespace gm::platform {

// Every thread allocates from one heap that grows in large steps and keeps what it frees, with
// decode buffers of up to 32 MB taken from it instead of mapped afresh, and its first tens of
// megabytes backed by huge pages where the system offers them on request. Fresh memory is
// slow to touch page by page (on virtual machines above all): a first 24-megapixel picture
// touches about 30 MB of it, a folder of 10,000 names about 10 MB.
void layOutHeapForPictures();

}  // namespace gm::platform
