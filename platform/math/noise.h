// Smooth noise for terrain, smoke drift and scenery variation.
#pragma once

namespace fp {

// Perlin noise in two dimensions, in [0, 1], with the classic permutation; repeatable.
float PerlinNoise(float x, float y);

}  // namespace fp
