/*
 * Defining both destructors here, out of line, anchors the interfaces' vtables.
 */
#include "Shapes.h"

IThing::~IThing() = default;
IShape::~IShape() = default;
