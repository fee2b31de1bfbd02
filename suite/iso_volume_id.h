// The volume id a disc label gives: ISO 9660 identifiers hold ASCII only,
// so a letter with a mark keeps its letter ("Müller" is "Muller"), a
// ligature or a sharp s its letters ("Straße" is "Strasse"), and any other
// character outside ASCII becomes "_". ASCII stays as the user typed it.
#pragma once

#include <string>

// label in UTF-8; text that is not UTF-8 becomes "_" byte by byte.
std::string IsoVolumeIdFromLabel(const std::string& label);
