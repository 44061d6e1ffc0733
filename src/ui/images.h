// The pictures of the windows, drawn here with QPainter: the lamps, the joint symbols,
// the pictures of the destination and origin buttons, the tool tree images and the icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace halvex {

// Side of a lamp picture, in pixels.
inline constexpr int Taille_Voyant = 22;
// Lamp n: 0 neutral (grey), 1 move done (green), 2 fault (red).
QPixmap Image_Voyant(int n);
// The 20 x 20 symbol of a linear (sliding) or rotary joint.
QPixmap Image_Articulation(bool rotative);
// The destination button: a target with an arrow running into it.
QPixmap Image_Destination();
// The "Fixer Origine" button: the X, Y, Z axes of a frame.
QPixmap Image_Fixer_Origine();
// Image `image` of the tool tree (16 x 16): 1 the library and empty slots, 2 a ball-end
// tool, 3 a tool with a corner radius, 4 a drill; any other number a plain tool.
QPixmap Image_Outil(int image);
// The program's picture (a tripod), at the given side.
QPixmap Image_Halvex(int taille);
// The window icon, from the program's picture at the usual sizes.
QIcon Icone_Halvex();

} // namespace halvex
