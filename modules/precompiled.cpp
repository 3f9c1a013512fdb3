// The translation unit that carries the modules' precompiled header.
