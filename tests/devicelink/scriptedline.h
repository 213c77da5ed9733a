#ifndef SCRIPTEDLINE_H
#define SCRIPTEDLINE_H

// An in-process serial line for the terminal-box link: every write goes to a responder
// that returns the chunks the far end sends back; each wait for input delivers the next
// chunk (after an optional delay) or, with none left, sleeps the wait out as a quiet line
// does. The box responder answers from a card image with the simulator's own frame code.

#include "qxtboxsim.h"

#include <QIODevice>
#include <QThread>
#include <QVector>

#include <cstring>
#include <functional>

class ScriptedLine : public QIODevice
{
public:
    using Responder = std::function<QVector<QByteArray>(const QByteArray& written)>;

    ScriptedLine() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_in.size() + QIODevice::bytesAvailable(); }

    bool waitForReadyRead(int msecs) override
    {
        if (!m_chunks.isEmpty()) {
            if (chunkDelayMs > 0)
                QThread::msleep(ulong(chunkDelayMs));
            m_in += m_chunks.takeFirst();
            return true;
        }
        QThread::msleep(ulong(qMax(msecs, 0)));
        return false;
    }

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void queue(const QByteArray& chunk) { m_chunks.append(chunk); }
    // Bytes lying in the line before anything is written.
    void preload(const QByteArray& bytes) { m_in += bytes; }

    QVector<QByteArray> writes;
    int chunkDelayMs = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int n = int(qMin<qint64>(maxSize, m_in.size()));
        std::memcpy(data, m_in.constData(), size_t(n));
        m_in.remove(0, n);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        const QByteArray written(data, int(size));
        writes.append(written);
        if (m_responder)
            m_chunks += m_responder(written);
        return size;
    }

private:
    Responder m_responder;
    QVector<QByteArray> m_chunks;
    QByteArray m_in;
};

// A box answering from a card image; `filter` may change each answer (empty: none).
struct BoxResponder
{
    QxtCardImage card;
    QxtBoxSimulator::AnswerFilter filter;
    QVector<QxtBoxSimulator::Request> requests;

    ScriptedLine::Responder responder()
    {
        return [this](const QByteArray& written) {
            QByteArray stream = written;
            QxtBoxSimulator::Request request;
            QVector<QByteArray> chunks;
            while (QxtBoxSimulator::takeRequest(stream, &request, nullptr)) {
                requests.append(request);
                QByteArray answer = QxtBoxSimulator::answerFor(card, request);
                if (filter)
                    answer = filter(request, answer);
                if (!answer.isEmpty())
                    chunks.append(answer);
            }
            return chunks;
        };
    }

    int count(QxtBoxSimulator::Kind kind) const
    {
        int n = 0;
        for (const auto& r : requests)
            n += r.kind() == kind ? 1 : 0;
        return n;
    }
};

#endif // SCRIPTEDLINE_H
