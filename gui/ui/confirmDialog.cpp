/*
 * Builds the Yes/No dialog and holds the file-scope state behind its static helpers: an optional
 * automatic answer, an optional message hook, the list of questions asked and a guarded pointer to
 * the question on screen. ask records each question, then either answers it at once from the
 * automatic answer or opens a fresh dialog after rejecting one still open. The continuation runs
 * through guard, so an AppError or std::exception thrown by onYes becomes a message, shown in a
 * box or passed to the hook. Each dialog deletes itself on close, which nulls the guarded pointer.
 */
#include "gui/ui/confirmDialog.h"

#include "core/appError.h"
#include "gui/ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// While set, ask opens no window; true runs onYes at once, false drops it.
std::optional<bool> autoAnswer;
std::function<void(const QString &)> messageHook;
QStringList askedList;
// QPointer becomes null when the self-deleting dialog is destroyed, so current() never returns a
// freed dialog.
QPointer<ConfirmDialog> openDialog;

} // namespace

ConfirmDialog::ConfirmDialog(const QString &instruction, const QString &content, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMSFMXTaskDialog1"));
    setWindowTitle(instruction);
    setModal(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(fkPixmap(2, 48));
    icon->setAlignment(Qt::AlignTop);

    m_instruction = new QLabel(instruction, this);
    m_instruction->setObjectName(QStringLiteral("instruction_LB"));
    QFont big = m_instruction->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_instruction->setFont(big);

    m_content = new QLabel(content, this);
    m_content->setObjectName(QStringLiteral("content_LB"));
    m_content->setWordWrap(true);

    m_ja = new QPushButton(QStringLiteral("Ja"), this);
    m_ja->setObjectName(QStringLiteral("ja_BT"));
    // Default plus focus on "Ja" makes Enter answer yes.
    m_ja->setDefault(true);
    m_ja->setAutoDefault(true);
    m_nein = new QPushButton(QStringLiteral("Nein"), this);
    m_nein->setObjectName(QStringLiteral("nein_BT"));
    m_nein->setAutoDefault(false);
    for (QPushButton *b : {m_ja, m_nein})
        b->setMinimumSize(96, 36);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_instruction);
    texts->addWidget(m_content);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ja);
    buttons->addWidget(m_nein);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(20, 18, 20, 16);
    all->setSpacing(14);
    all->addLayout(top);
    all->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_ja, &QPushButton::clicked, this, &QDialog::accept);
    // Escape rejects a QDialog by itself.
    connect(m_nein, &QPushButton::clicked, this, &QDialog::reject);
    m_ja->setFocus();
}

QString ConfirmDialog::instruction() const
{
    return m_instruction->text();
}

QString ConfirmDialog::content() const
{
    return m_content->text();
}

void ConfirmDialog::ask(QWidget *parent, const QString &instruction, const QString &content,
                        std::function<void()> onYes)
{
    // Recorded before the automatic-answer check, so questions answered without a window also
    // appear in asked().
    askedList.append(instruction + QLatin1Char('|') + content);
    if (autoAnswer) {
        if (*autoAnswer && onYes)
            guard(parent, onYes);
        return;
    }
    // Rejecting the earlier question closes and deletes it without running its onYes, so at most
    // one question is ever open.
    if (openDialog)
        openDialog->reject();
    auto *dlg = new ConfirmDialog(instruction, content, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    openDialog = dlg;
    // onYes is copied into the lambda; it runs only on accepted, never on reject or Escape.
    connect(dlg, &QDialog::accepted, dlg, [parent, onYes]() {
        if (onYes)
            guard(parent, onYes);
    });
    // open() shows the dialog window-modal and returns at once; ask never waits for the answer.
    dlg->open();
    dlg->m_ja->setFocus();
}

TconfirmCall ConfirmDialog::confirmCall(QWidget *parent)
{
    // A destroyed owner window turns into a nullptr parent here instead of a dangling pointer.
    QPointer<QWidget> owner(parent);
    return [owner](const QString &instruction, const QString &content, std::function<void()> onYes) {
        ask(owner.data(), instruction, content, std::move(onYes));
    };
}

void ConfirmDialog::message(QWidget *parent, const QString &text)
{
    if (messageHook) {
        messageHook(text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("zoVurirora"), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("message_box"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// AppError is caught first so its own message text is shown; any other std::exception shows what()
// decoded from the local 8-bit encoding. Other thrown types pass through.
bool ConfirmDialog::guard(QWidget *parent, const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const AppError &e) {
        message(parent, e.message());
    } catch (const std::exception &e) {
        message(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void ConfirmDialog::setAutoAnswer(std::optional<bool> answer)
{
    autoAnswer = answer;
}

void ConfirmDialog::setMessageHook(std::function<void(const QString &)> hook)
{
    messageHook = std::move(hook);
}

QStringList ConfirmDialog::asked()
{
    return askedList;
}

void ConfirmDialog::clearAsked()
{
    askedList.clear();
}

ConfirmDialog *ConfirmDialog::current()
{
    return openDialog.data();
}
