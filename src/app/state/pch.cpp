// The owner of the application's precompiled header; it has no code of its own.
