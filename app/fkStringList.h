#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The choices of a list-selection edit: texts with a mark each; the chosen entry
// carries the mark 1, every other 0. A QObject so that it travels through the edit
// round trip like a control.
class FkStringList : public QObject
{
    Q_OBJECT
public:
    explicit FkStringList(QObject *parent = nullptr) : QObject(parent) {}

    void clear()
    {
        m_texts.clear();
        m_marks.clear();
    }
    void add(const QString &text, int mark)
    {
        m_texts.append(text);
        m_marks.append(mark);
    }
    int count() const { return m_texts.size(); }
    QString text(int i) const { return m_texts.value(i); }
    int mark(int i) const { return m_marks.value(i); }
    void setMark(int i, int mark)
    {
        if (i >= 0 && i < m_marks.size())
            m_marks[i] = mark;
    }
    const QStringList &texts() const { return m_texts; }
    // Position of the first entry marked 1, -1 when none is.
    int markedIndex() const { return m_marks.indexOf(1); }

private:
    QStringList m_texts;
    QVector<int> m_marks;
};
