#pragma once

// The horizontal layout class a container hands to discovery views. Every creator passes standard;
// no layout changes with it.
enum class MacSizeClass { compact, standard };
