#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

// The Dream family's text roles; the kit attaches no font to them.
enum class DreamFontStyle { largeTitle, title, bold, boldBody, body };
