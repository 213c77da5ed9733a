// The GPS logger's tracks: headers, track memory in blocks with gap filling, progress,
// and the conversion of a loaded track into a telemetry package.

#include "trakonimporter.h"

#include "config.h"
#include "database.h"
#include "devicelinklog.h"
#include "movingaverage.h"
#include "nmealogloader.h"
#include "telemetrydata.h"

#include <QBuffer>
#include <QDebug>
#include <QGeoCoordinate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Parameter numbers under which convertRecord loads the derived absolute speed and the impulses
// into the logger's sensor.
constexpr int kParamAbsoluteSpeed = 8;
constexpr int kParamImpulse = 12;

// A fix takes part in speeds, the first timestamp and loading only with a valid coordinate, a
// valid time of day and a non-negative getTime().
bool usable(const MyGeoPositionInfo& fix)
{
    return fix.coordinate().isValid() && fix.timestamp().time().isValid() && fix.getTime() >= 0;
}

bool is3D(const MyGeoPositionInfo& fix)
{
    return fix.coordinate().type() == QGeoCoordinate::Coordinate3D;
}

} // namespace

// ---- Headers ---------------------------------------------------------------------------

bool TRAKONImporter::append_HeadFromResponse(const TRAKON_NMEA_Packet& packet)
{
    // A header that TRAKONRecord::fromHeader rejects is not appended and gives false, which
    // GPS_GetHeads logs as not taken; a header without text or items is still appended but not
    // logged.
    TRAKONRecord record;
    if (!TRAKONRecord::fromHeader(packet, &record))
        return false;
    m_records.append(record);
    if (packet.textLength > 0 && packet.count > 0)
        qCDebug(lcDevice).noquote() << QStringLiteral("Track %1: %2/%3/%4 (%5 items)")
                                           .arg(packet.trackNumber, 3, 10, QChar('0'))
                                           .arg(packet.day)
                                           .arg(packet.month, 2, 10, QChar('0'))
                                           .arg(2000 + packet.year, 4, 10, QChar('0'))
                                           .arg(packet.count);
    return true;
}

// Starts a fresh list: records, queue and finished records are cleared before the request, so a
// failed first exchange leaves no tracks. The request is sent once and each later answer is taken
// with an empty Message. Reading stops at the end marker or after min(count, kMaxHeaders) answers,
// and an answer not taken still counts: with count 3, the first exchange and two more are made. A
// later failure returns false but keeps the headers taken so far.
bool TRAKONImporter::GPS_GetHeads(uint32_t address, uint16_t count, uint8_t mode)
{
    Q_UNUSED(mode)
    m_records.clear();
    m_queue.clear();
    m_done.clear();
    Message message = readHeadersMessage(address, count);
    QByteArray answer;
    if (snd_rec_m2(message, &answer) != ExchangeOk) {
        qCDebug(lcDevice) << "Error_GPS_GetHeads !!!";
        return false;
    }
    const int limit = qMin(int(count), TRAKON::kMaxHeaders);
    for (int answers = 1;; ++answers) {
        TRAKON_NMEA_Packet packet;
        packet.parse(answer);
        if (packet.isEndMarker())
            return true;
        if (!append_HeadFromResponse(packet))
            qCDebug(lcDevice).noquote() << QStringLiteral("Track %1 not taken (%2 items from address %3)")
                                               .arg(packet.trackNumber)
                                               .arg(packet.count)
                                               .arg(packet.address);
        if (answers >= limit)
            return true;
        Message next;
        if (snd_rec_m2(next, &answer) != ExchangeOk) {
            qCDebug(lcDevice) << "Error_GPS_GetHeads !!!";
            return false;
        }
    }
}

// ---- Track memory ------------------------------------------------------------------------

int TRAKONImporter::add_TraceFromResponse(int record, uint32_t address, const TRAKON_NMEA_Packet& packet)
{
    if (packet.text.isEmpty() || record < 0 || record >= m_records.size())
        return 0;
    TRAKONRecord& r = m_records[record];
    // Unsigned difference: an address below firstAddress wraps to a large value, so the check
    // below also compares the address itself and the log shows the signed difference.
    const uint32_t position = address - r.firstAddress;
    if (address < r.firstAddress || position >= r.items) {
        qCDebug(lcDevice).noquote() << QStringLiteral("Error add_Trace, pos>=first_MSG_cnt (%1 >= %2)")
                                           .arg(qint64(address) - qint64(r.firstAddress))
                                           .arg(r.items);
        return 0;
    }
    r.prepareItems();
    QByteArray& text = r.texts[int(position)];
    // missing drops only when an empty slot gets filled, so an item answered twice counts once;
    // the later answer's text and value replace the earlier ones.
    if (text.isEmpty() && r.missing > 0)
        --r.missing;
    text = packet.text;
    r.values[int(position)] = packet.value;
    return 1;
}

// Reads one block per call, keeping its place across calls in m_blockFirst, m_blocks and
// m_blockAttempts; another first starts over. The caller repeats while it gets BlockMore or
// BlockRetry. If kBlockItems is 16 and count 40, three calls read 16 items at first, 16 at
// first+16 and 8 at first+32, returning BlockMore, BlockMore, BlockComplete.
int TRAKONImporter::GPS_GetTrace_srv(int record, uint32_t first, uint32_t count)
{
    if (first != m_blockFirst) {
        m_blockFirst = first;
        m_blocks = 0;
        m_blockAttempts = 0;
    }
    if (record < 0 || record >= m_records.size())
        return BlockComplete;
    const uint32_t done = uint32_t(TRAKON::kBlockItems) * uint32_t(m_blocks);
    if (done >= count) {
        clearBlockCounter();
        return BlockComplete;
    }
    // Only a block read through resets the attempts, so timeouts, rate recoveries and re-reads
    // after check errors all use up kMaxBlockAttempts.
    if (++m_blockAttempts > kMaxBlockAttempts) {
        qCDebug(lcDevice).noquote() << QStringLiteral("TRAKON: block at %1 not read after %2 attempts")
                                           .arg(first + done)
                                           .arg(kMaxBlockAttempts);
        clearBlockCounter();
        return BlockFatal;
    }
    const int n = int(qMin<uint32_t>(uint32_t(TRAKON::kBlockItems), count - done));
    const uint32_t address = first + done;

    QByteArray answer;
    // A failed request looks for the logger again and puts it back on the transfer rate; the
    // BlockRetry that follows reads the same block as a new attempt.
    if (!GPS_SndReadMemory(address, uint16_t(n), 0, &answer)) {
        // The logger may have fallen back to its own rate: look for it again.
        const bool found = detectTRAKON();
        m_errorTimer->stop();
        if (found && ChangeRate(kFastBaud))
            return BlockRetry;
        return BlockFatal;
    }
    // Every answer is placed by its count of items still to come, the first one too: when
    // the first answer got lost, the one that arrives first is a later item.
    TRAKON_NMEA_Packet packet;
    // An item's place is address + n - count: with n 16, count 16 is the block's first item and
    // count 1 its last. A count outside 1 .. n is left out here without counting as a check error.
    if (packet.parse(answer) && packet.count >= 1 && packet.count <= uint32_t(n))
        add_TraceFromResponse(record, address + uint32_t(n) - packet.count, packet);

    int checkErrors = 0;
    // n - 1 further answers are taken whatever the first answer's count was; a timeout ends the
    // block at once as BlockRetry, keeping the items stored so far.
    for (int i = 1; i < n; ++i) {
        Message next;
        const int result = snd_rec_m2(next, &answer);
        if (result == ExchangeTimeout)
            return BlockRetry;
        // An answer that does not belong to this request counts as a corrupted one.
        if (result == ExchangeCheckError || !packet.parse(answer) || packet.count < 1
            || packet.count > uint32_t(n)) {
            ++checkErrors;
            continue;
        }
        add_TraceFromResponse(record, address + uint32_t(n) - packet.count, packet);
    }
    // BlockMore without advancing m_blocks: the next call reads the same block again.
    if (checkErrors > kMaxBlockCheckErrors)
        return BlockMore;

    m_blockAttempts = 0;
    if (uint32_t(TRAKON::kBlockItems) * uint32_t(m_blocks + 1) < count) {
        ++m_blocks;
        return BlockMore;
    }
    clearBlockCounter();
    return BlockComplete;
}

// Before texts is sized to the record's items, item 0 is taken as missing. Items in m_givenUp are
// passed over, so -1 can come back while missing is above zero.
int TRAKONImporter::firstMissingItem(int record) const
{
    if (record < 0 || record >= m_records.size())
        return -1;
    const TRAKONRecord& r = m_records[record];
    if (r.missing == 0)
        return -1;
    if (uint32_t(r.texts.size()) != r.items)
        return r.items > 0 ? 0 : -1;
    for (int i = 0; i < r.texts.size(); ++i) {
        if (r.texts[i].isEmpty() && !m_givenUp.contains(uint32_t(i)))
            return i;
    }
    return -1;
}

// Fills one gap per call by reading the first missing item as a one-item block; GPS_GetTrace_srv's
// BlockComplete then means only that this read went through, not that the record is whole. The
// call finding an item already read kMaxItemAttempts times gives it up and returns BlockMore so
// the next call moves on.
int TRAKONImporter::GPS_GetMissingTrace(int record)
{
    const int item = firstMissingItem(record);
    if (item < 0)
        return BlockComplete;
    int& attempts = m_itemAttempts[uint32_t(item)];
    if (++attempts > kMaxItemAttempts) {
        qCDebug(lcDevice).noquote() << QStringLiteral("TRAKON: item %1 of \"%2\" left out after %3 reads")
                                           .arg(item)
                                           .arg(m_records[record].name)
                                           .arg(kMaxItemAttempts);
        m_givenUp.insert(uint32_t(item));
        return BlockMore;
    }
    const TRAKONRecord& r = m_records[record];
    return GPS_GetTrace_srv(record, r.firstAddress + uint32_t(item), 1);
}

uint32_t TRAKONImporter::get_nul_items(int record) const
{
    if (record < 0 || record >= m_records.size())
        return 0;
    return m_records[record].missing;
}

void TRAKONImporter::printPercent(int record)
{
    if (record < 0 || record >= m_records.size())
        return;
    const TRAKONRecord& r = m_records[record];
    if (r.items == 0)
        return;
    // Percent of items received in integers, emitted only on change; m_lastPercent of -1 lets the
    // first through. With 40 items and 13 missing, 13 * 100 / 40 is 32, giving 68.
    const int percent = int(100 - qint64(r.missing) * 100 / qint64(r.items));
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    qCDebug(lcDevice).noquote() << QStringLiteral("Loading log \"%1\": %2%").arg(r.name).arg(percent, 3);
    emit progressChanged(percent);
}

// ---- Conversion --------------------------------------------------------------------------

void TRAKONImporter::readingDone()
{
    // Records are converted in the order they finished; unknown indexes and tracks without text
    // are skipped, and m_done is cleared and the download marked over before recordsLoaded carries
    // result 0.
    QVector<TelemetryDataPackage> packages;
    for (int record : qAsConst(m_done)) {
        if (record < 0 || record >= m_records.size())
            continue;
        TelemetryDataPackage package = convertRecord(m_records[record], m_device);
        if (!package.isEmpty())
            packages.append(package);
    }
    m_done.clear();
    m_downloading = false;
    emit recordsLoaded(0, packages);
}

// Builds the package through a local TelemetryData: the logger's sensor is appended, the joined
// text is read as NMEA fixes, smoothed, given direction and speeds, and loaded with each item's
// impulse.
TelemetryDataPackage TRAKONImporter::convertRecord(const TRAKONRecord& record, const Device& logger)
{
    QByteArray text = record.joinedText();
    if (text.isEmpty())
        return TelemetryDataPackage();

    TelemetryData data;
    data.loadingStarted();
    TelemetryDataPackage* package = data.getPackage();
    const QString deviceName = QString::fromLatin1(logger.name);
    package->getData()->append(TelemetrySensor(logger.id, deviceName));
    TelemetrySensor* sensor = &package->getData()->last();
    SensorData row;
    row.id = logger.id;
    row.param = 0;
    row.label = deviceName;
    // The logger's row, parameter 0 labelled with its name, goes to the database first; its sensor
    // defaults are passed to every load.
    DatabaseManager* db = Config::db();
    db->addSensorData(row);
    SensorDefaults* defaults = db->sensorDefaults();

    // Where the text of each received item begins in the joined text: every fix is
    // matched to the item it was read from, so that an item that never arrived shifts
    // no impulse onto the fixes behind it.
    QVector<qint64> itemStarts;
    QVector<int> itemNumbers;
    qint64 offset = 0;
    // Offsets are counted over non-empty texts only: texts "AB", "", "CDE" give itemStarts [0, 2]
    // and itemNumbers [0, 2].
    for (int i = 0; i < record.texts.size(); ++i) {
        if (record.texts[i].isEmpty())
            continue;
        itemStarts.append(offset);
        itemNumbers.append(i);
        offset += record.texts[i].size();
    }
    // Per fix read, the item whose impulse it carries: the item it begins in, for the
    // first fix read from that item only; -1 for none.
    QVector<int> fixItems;
    int lastItem = -1;

    // The fixes, smoothed over five.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    NmeaInfoSourceLoader source(&buffer);
    MovingAverage average(2);
    QVector<MyGeoPositionInfo> smoothed;
    const int n = average.halfWindow();
    while (true) {
        // One step of the window (a new fix, or a slide at the end) and more while too
        // few fixes are held.
        do {
            if (source.hasNextItem()) {
                // The buffer's position before the fix is taken is looked up: upper_bound finds
                // the first item starting after it, the one before holds it. With starts [0, 2],
                // position 3 gives at 1, item 2; position 0 gives item 0. Only the first fix read
                // from an item keeps the number, later ones get -1.
                const auto next = std::upper_bound(itemStarts.cbegin(), itemStarts.cend(), buffer.pos());
                const int at = int(next - itemStarts.cbegin()) - 1;
                const int item = at >= 0 ? itemNumbers[at] : -1;
                fixItems.append(item != lastItem ? item : -1);
                lastItem = item;
                average.insert(source.getNextItem());
            } else
                average.moveNext();
        } while (average.held() <= n && source.hasNextItem());
        if (average.held() <= n)
            break;
        smoothed.append(average.get());
        const int last = smoothed.size() - 1;
        // A smoothed fix gets direction and speeds once its successor exists; both must be usable
        // and time must grow strictly, keeping seconds above zero. The track's last fix gets none.
        if (last > 0) {
            MyGeoPositionInfo& earlier = smoothed[last - 1];
            const MyGeoPositionInfo& later = smoothed[last];
            if (usable(earlier) && usable(later) && later.getTime() > earlier.getTime()) {
                const double seconds = double(later.getTime() - earlier.getTime()) / 1000.0;
                const QGeoCoordinate a = earlier.coordinate();
                const QGeoCoordinate b = later.coordinate();
                const double distance = a.distanceTo(b);
                earlier.setAttribute(QGeoPositionInfo::Direction, a.azimuthTo(b));
                earlier.setAttribute(QGeoPositionInfo::GroundSpeed, distance / seconds);
                if (is3D(earlier) && is3D(later)) {
                    const double climb = b.altitude() - a.altitude();
                    earlier.setAttribute(QGeoPositionInfo::VerticalSpeed, climb / seconds);
                    const double speed = std::sqrt(distance * distance + climb * climb) / seconds;
                    // Absolute speed is the 3D distance over the time in tenths: 12.34 m/s becomes
                    // 123. Non-finite values or those beyond qint32 are dropped; up to 32767 goes
                    // as Int16, e.g. 4000 m/s (40000) as Int32.
                    const double raw = std::round(speed * 10);
                    if (std::isfinite(raw) && std::fabs(raw) <= double(std::numeric_limits<qint32>::max())) {
                        const int type = std::fabs(raw) <= std::numeric_limits<qint16>::max()
                                             ? int(TelemetryItem::TypeInt16)
                                             : int(TelemetryItem::TypeInt32);
                        NMEALogLoader::load(sensor,
                                            TelemetryItem(type, 1, int(raw), earlier.getTime()),
                                            kParamAbsoluteSpeed, QStringLiteral("Absolute speed"),
                                            QStringLiteral("m/s"), false, defaults);
                    }
                }
            }
        }
    }

    // Times count from the earliest fix of the track.
    long earliest = -1;
    for (const MyGeoPositionInfo& fix : qAsConst(smoothed)) {
        if (usable(fix) && (earliest < 0 || fix.getTime() < earliest))
            earliest = fix.getTime();
    }
    if (earliest >= 0)
        package->setFirstTimestamp(earliest);
    // Smoothed fix i is paired with fix read i; the impulse is the item's value divided by 8 in
    // integers, e.g. 100 gives 12, loaded only above zero.
    for (int i = 0; i < smoothed.size(); ++i) {
        const MyGeoPositionInfo& fix = smoothed[i];
        if (!usable(fix))
            continue;
        NMEALogLoader::loadInfo(sensor, fix, defaults);
        const int item = i < fixItems.size() ? fixItems[i] : -1;
        const int impulse = item >= 0 && item < record.values.size() ? record.values[item] / 8 : 0;
        if (impulse > 0)
            NMEALogLoader::load(sensor,
                                TelemetryItem(TelemetryItem::TypeInt16, 3, impulse, fix.getTime()),
                                kParamImpulse, QStringLiteral("Impulse"), QStringLiteral("ms"),
                                true, defaults);
    }

    package->setLogName(record.name);
    package->setLogDateTime(record.dateTime);
    data.loadingFinished(true);
    return *data.getPackage();
}
