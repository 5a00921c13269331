#pragma once

#include "data/lokalSettings.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The shared Yes/No question: an instruction line and a content question with the
// buttons "Ja" (default: Enter) and "Nein" (Escape). It opens without blocking; the
// continuation runs later, on "Ja" only.
//
// Also the one way the screens show a plain message and run a handler so that its error
// reaches the user instead of ending the program. Both can be intercepted by tests.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &instruction, const QString &content, QWidget *parent = nullptr);

    // Opens the question; onYes runs when the user answers "Ja". With an automatic
    // answer set, no window opens and onYes runs at once when that answer is yes.
    static void ask(QWidget *parent, const QString &instruction, const QString &content,
                    std::function<void()> onYes);
    // The session's confirmation, asking over the given window.
    static TconfirmCall confirmCall(QWidget *parent);

    // A plain message with an OK button, not blocking.
    static void message(QWidget *parent, const QString &text);
    // Runs fn; an AppError or other exception raised by it is shown as a message.
    // Answers whether fn ran to its end.
    static bool guard(QWidget *parent, const std::function<void()> &fn);

    // Test hooks. setAutoAnswer answers every following question without a window
    // (std::nullopt: ask the user again). setMessageHook receives every message instead
    // of the message box (an empty function: show the box again). asked() lists
    // "instruction|content" of every question since clearAsked().
    static void setAutoAnswer(std::optional<bool> answer);
    static void setMessageHook(std::function<void(const QString &)> hook);
    static QStringList asked();
    static void clearAsked();
    // The question that is open right now, nullptr when none.
    static ConfirmDialog *current();

    QPushButton *ja_BT() const { return m_ja; }
    QPushButton *nein_BT() const { return m_nein; }
    QString instruction() const;
    QString content() const;

private:
    QLabel *m_instruction;
    QLabel *m_content;
    QPushButton *m_ja;
    QPushButton *m_nein;
};
