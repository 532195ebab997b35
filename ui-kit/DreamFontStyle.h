#pragma once

// The Dream family's text roles; the kit attaches no font to them.
enum class DreamFontStyle { largeTitle, title, bold, boldBody, body };
