#pragma once

// A widget of the board as the keyboard and screen readers reach it: one focusable object named
// by the widget's name and described by what it shows; over its drawing, one transparent link
// per link of its view, at the link's frame, named by what it says, which opens its URL as a
// tap there would. Return, Space or keypad Enter on the widget opens what a tap outside any link
// opens; the arrows walk its links in reading order.

namespace bureau {

struct Tuile;

// The keys of the widget itself; once, when the tile is made.
void equiperClavier(Tuile& tuile);

// The links, names and description of the entry the drawing area shows now; the link with the
// keyboard keeps it when the new entry still has that link.
void montrerLiens(Tuile& tuile);

}  // namespace bureau
