#pragma once

#include <QObject>
#include <vector>

#include "document.h"

namespace vortena {

// What a document panel reads (see ReadDocument), in the panel's pixels, and its reading caret.
// The accessible text of a document
// panel needs no more of it; the panel is one for which IsDocumentPanel holds.
bool IsDocumentPanel(const QObject& object);
const std::vector<ReadingLine>& DocumentReading(const QObject& panel);
int DocumentCaret(const QObject& panel);
void SetDocumentCaret(QObject& panel, int offset);

}  // namespace vortena
