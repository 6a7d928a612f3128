#pragma once

#include <QUrl>

// The app-wide web addresses that menus, the feedback sheet, the welcome
// screen and the accounts sheet open. They belong to whoever ships the
// build: each is a build setting, made into an address once and kept.
namespace vosk::AppLinks {

// The invite to the product's community chat server; empty when the build
// has none, and then nothing offers to open it.
const QUrl& communityInvite();
// The privacy policy and the terms of service on the product's web site.
const QUrl& privacyPolicy();
const QUrl& terms();
// The phone application's store page; empty when the build has none, and
// then the phone app is not offered.
const QUrl& phoneAppStore();

// A build setting's text as a link: only web addresses with a host count,
// anything else (another scheme, no host, not an address) is empty.
QUrl webAddress(const QString& text);

} // namespace vosk::AppLinks
