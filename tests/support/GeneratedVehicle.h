#pragma once

#include <cstddef>
#include <string>

#include "support/ObjectBuilder.h"

// A rail vehicle of one car with an image table the size of the real tram's
// and locomotive's: a body of 32 or 64 flat and half as many sloped
// rotations with gentle and steep slopes (112 or 208 images), and a bogie
// with slopes (80), random but fixed by variant.
ObjectBuilder GeneratedVehicle(size_t variant, const std::string& name);
