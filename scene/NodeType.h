#pragma once

// Kept for classifying scene nodes; nothing in the program uses it yet.

// The kind of a scene node: part of the loaded model, placed furniture, or anything else.
enum class NodeType { model, furniture, standard };
