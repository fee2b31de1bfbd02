// The volume id a disc label gives: ISO 9660 allows a volume id capital
// letters, digits and "_" only, so small letters are made capitals, a letter
// with a mark keeps its letter ("Müller" is "MULLER"), a ligature or a sharp
// s its letters ("Straße" is "STRASSE"), and any other character, a space
// among them, becomes "_" ("My VCD" is "MY_VCD").
#pragma once

#include <string>

// label in UTF-8; text that is not UTF-8 becomes "_" byte by byte.
std::string IsoVolumeIdFromLabel(const std::string& label);
