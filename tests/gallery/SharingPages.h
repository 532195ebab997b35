#pragma once

class QDir;
class QString;

// The location picker, Markdown page, in-app browser, image share view and QR view, saved as
// "<name><suffix>" in dir. The browser needs a display with OpenGL (run under xvfb-run).
void sharingPages(const QDir &dir, const QString &suffix);
