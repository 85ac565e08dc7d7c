// Smooth noise for terrain, smoke drift and scenery variation.
#pragma once

#include <array>

namespace fp {

// Perlin noise in two dimensions, in [0, 1], with the classic permutation; repeatable.
float PerlinNoise(float x, float y);

// The permutation the noise hashes with. The level generator (tools/levelgen) keeps a copy to
// place things on the same ground; a test holds the two equal.
const std::array<unsigned char, 256>& NoisePermutation();

}  // namespace fp
