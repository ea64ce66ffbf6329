// The board from the keyboard alone (xdotool's keys, no pointer): placeholder, filled below.
