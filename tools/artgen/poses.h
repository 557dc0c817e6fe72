// Poses and frame sets of the round build, drawn for one species.
#pragma once

#include "bramble_rig.h"

#include <vector>

namespace artgen::bramble {

// The pose keeps a pointer to sp, so the species must outlive it; this holds for the other
// functions here that return a Pose.
Pose standing(const Species& sp, double bob = 0);
std::vector<Image> idleFrames(const Species& sp);
std::vector<Image> walkFrames(const Species& sp);
std::vector<Image> runFrames(const Species& sp);
Pose sitting(const Species& sp, int i);
std::vector<Image> sitFrames(const Species& sp);
std::vector<Image> sitLookUpFrames(const Species& sp);
// Odd values of i give the breathed-in body; asleep also changes eyes, mouth and sprout.
Pose lying(const Species& sp, int i, bool asleep);
std::vector<Image> lieFrames(const Species& sp, bool asleep);
std::vector<Image> wallFrames(const Species& sp);
std::vector<Image> ceilingFrames(const Species& sp);
std::vector<Image> grabFrames(const Species& sp);
std::vector<Image> fallFrames(const Species& sp);
Pose squashed(const Species& sp, double rx, double ry);
std::vector<Image> landFrames(const Species& sp);
std::vector<Image> bounceFrames(const Species& sp);
// leftX and rightX are body centres in frame coordinates; r is the horizontal radius, and the
// height follows at 0.9 of it.
Image twoBlobs(const Species& sp, double leftX, double rightX, double r, Eyes eyes);
std::vector<Image> splitFrames(const Species& sp);

}  // namespace artgen::bramble
