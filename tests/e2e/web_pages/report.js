// Tells the test site what the page sees: one line of "name=value" fields.
function report(line) {
  fetch('/report', { method: 'POST', body: line }).catch(() => {});
}

// Reports a video's state every half second as "media NAME t=… paused=… muted=… volume=…".
function reportMedia(name, video) {
  setInterval(() => {
    report('media ' + name + ' t=' + video.currentTime.toFixed(2) + ' paused=' + video.paused +
           ' muted=' + video.muted + ' volume=' + video.volume + ' fullscreen=' +
           (document.fullscreenElement ? document.fullscreenElement.id : 'none') +
           ' size=' + window.innerWidth + 'x' + window.innerHeight);
  }, 500);
  video.addEventListener('error', () => report('media ' + name + ' error=' + (video.error && video.error.code)));
}
