// What the accessible text of a document panel needs of the panel: what it reads, and its caret.

#include "documenttext.h"

#include "documentpanel.h"

namespace vortena {

bool IsDocumentPanel(const QObject& object) {
    return qobject_cast<const DocumentPanel*>(&object) != nullptr;
}

const std::vector<ReadingLine>& DocumentReading(const QObject& panel) {
    return static_cast<const DocumentPanel&>(panel).Reading();
}

int DocumentCaret(const QObject& panel) {
    return static_cast<const DocumentPanel&>(panel).Caret();
}

void SetDocumentCaret(QObject& panel, int offset) {
    static_cast<DocumentPanel&>(panel).SetCaret(offset);
}

}  // namespace vortena
