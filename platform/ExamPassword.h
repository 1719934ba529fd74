#pragma once

#include <QByteArray>
#include <QString>

// The teacher's password of the exam mode, kept only as a salted, slow hash:
// "pbkdf2-sha256$<rounds>$<salt, base64>$<key, base64>", so that the value names how it was
// made and a later one may be made with more rounds. The password itself is never kept, logged
// or written anywhere.
namespace ExamPassword {

// The rounds a new value is made with, and the fewest a stored value may have: fewer would make
// guessing from a copy of the settings cheap.
constexpr int Rounds = 200000;
constexpr int MinRounds = 100000;
// The most a stored value may ask for: more would keep the program busy for minutes at every
// question for the password.
constexpr int MaxRounds = 5000000;

// A new value for the password, with a fresh random salt.
QString hash(const QString &password);
// The same with the salt and rounds given (for tests, which need a known value).
QString hash(const QString &password, const QByteArray &salt, int rounds);

// Whether the stored value is one that verify() can check: the form above, rounds within
// MinRounds..MaxRounds, a salt of at least 8 bytes, a key of 32.
bool isWellFormed(const QString &stored);

// Whether password is the one the stored value was made from; false for a value that is not
// well formed. The keys are compared in constant time.
bool verify(const QString &stored, const QString &password);

} // namespace ExamPassword
