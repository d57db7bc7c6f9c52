#pragma once

namespace vorunda::test {

// The inner area of picOne, the size most tests make their pictures: the main
// window lays the box out at 3255 x 3375 twips, 217 x 225 pixels, and its
// sunken border takes 2 pixels on every side. The program states the size in
// twips in its layout code only, so the tests keep it here, once. A picture of
// this size has a guide circle of radius 106 (half of 213, to the even
// neighbour) about (106, 106).
inline constexpr int BOX_W = 213;
inline constexpr int BOX_H = 221;

} // namespace vorunda::test
