#pragma once

// Paging a document.
enum class PageEvent { nextpage, prevPage };

// The life of an in-app browser page.
enum class SafariEvent { dismiss, action, urlLoaded };
