// Keeps the window front-end library non-empty while it has no sources of its own.
