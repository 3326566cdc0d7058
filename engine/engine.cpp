// Anchor for the engine base library.
