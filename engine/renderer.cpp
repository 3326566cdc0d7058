// Anchor for the 3D renderer library.
