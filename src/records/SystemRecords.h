#pragma once
// Small tables kept in keys of section "SystemConfig": the voice-mail number (21), the day and
// night service times (24, 25), the holidays (26), the voice-mail card and port (40) and the
// record number (46); and the clock record of the set-time command.

#include "records/RecordCodec.h"

#include <QDateTime>

namespace records {

Built Build_VMNum(const KeyReader& in);
Built Build_RecNum(const KeyReader& in);
Built Build_DayTime(const KeyReader& in);
Built Build_NightTime(const KeyReader& in);
Built Build_Weekend(const KeyReader& in);
Built Build_CardPort(const KeyReader& in);

void Get_VMNum(QByteArrayView data, KeyWriter& out);
void Get_RecNum(QByteArrayView data, KeyWriter& out);
void Get_DayTime(QByteArrayView data, KeyWriter& out);
// Completes the weekday keys that Get_DayTime wrote with the night-service times.
void Get_NightTime(QByteArrayView data, KeyWriter& out);
void Get_Weekend(QByteArrayView data, KeyWriter& out);
void Get_CardPort(QByteArrayView data, KeyWriter& out);

// The 6-byte clock record for `now`: hour, minute (BCD), weekday (0 Sunday), day, month,
// year within the century (BCD). A year from 2501 on counts in the Buddhist era.
QByteArray BuildClockRecord(const QDateTime& now);

}  // namespace records
