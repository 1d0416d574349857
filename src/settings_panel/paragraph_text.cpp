// The panel's shortcut hint and credit line as paragraphs for screen readers (Qt accessibility).
#include "settings_panel/paragraph_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {
const char* const PARAGRAPH = "kelo_paragraph";

class ParagraphLabel final : public QAccessibleWidget {
  public:
    explicit ParagraphLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::Paragraph) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* paragraph_factory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<QLabel*>(object); label && label->property(PARAGRAPH).toBool())
        return new ParagraphLabel(label);
    return nullptr;
}
} // namespace

void read_as_paragraph(QLabel* label) {
    static const bool installed = (QAccessible::installFactory(paragraph_factory), true);
    (void)installed;
    label->setProperty(PARAGRAPH, true);
    // An interface made before the mark (the label shown already) is made anew.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        iface && iface->role() != QAccessible::Paragraph)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
