#pragma once

namespace zembo {

// Called first thing in a program with windows. The C library serves a
// block of 128 KB or more from a mapping of its own, which goes back to the
// system when the block is freed; but once such a block is freed it raises
// that bound to the block's size (up to 32 MB), and from then on the large
// blocks below it come from the heap. The panel's large passing images (a
// window's pixels while it shows, the range picker's, a page's picture
// during a slide, an effect's source) then take the heap's free places by
// turns, and the heap keeps megabytes it can no longer give back after each
// use. This keeps the bound where it starts, so each such image is
// returned when it goes.
void returnLargeBlocksWhenFreed();

}  // namespace zembo
