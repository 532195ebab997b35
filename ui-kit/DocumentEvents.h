#pragma once

// Kept for paging documents and following browser pages; nothing in the program uses it yet.

// Paging a document.
enum class PageEvent { nextpage, prevPage };

// The life of an in-app browser page.
enum class SafariEvent { dismiss, action, urlLoaded };
