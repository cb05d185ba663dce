// The square board's tiles at cell sizes other than the fixed ones.
#pragma once

#include "Canvas.h"

namespace gubra {

// The cell sizes whose tiles keep their exact pixels: the fixed windows'.
bool KeepsTilePixels(int cellSize);

// `tile` at `size` x `size` pixels. A dither (a tile that repeats every two
// pixels both ways) stays a dither of the screen's own pixels, as it looks
// at the tile's own size; any other tile is resampled by area averaging.
// Either way the tile's mean colour stays and no pattern beats against the
// new pixel grid.
Canvas TileAtSize(const Canvas& tile, int size);

} // namespace gubra
