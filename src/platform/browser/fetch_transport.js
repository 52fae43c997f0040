// The page's side of the download transport (fetch_transport.cpp): a fetch per transfer with an
// AbortController, the limits kept by timers of its own and by counting the body as it streams
// in, and its end handed to carparkFetchEnded. The ends' numbers are FetchEnd's.
mergeInto(LibraryManager.library, {
  $CarparkFetches: { next: 1, running: {} },

  $carparkJoined: function (chunks, size) {
    const body = new Uint8Array(size);
    let at = 0;
    chunks.forEach(function (chunk) {
      body.set(chunk, at);
      at += chunk.length;
    });
    return body;
  },

  fetchStart__deps: ['$CarparkFetches', '$carparkJoined', 'malloc', 'free'],
  fetchStart: function (transport, address, connectMs, stallBytesPerSecond, stallSeconds,
                        totalSeconds, maxBodyBytes) {
    const id = CarparkFetches.next++;
    const url = UTF8ToString(address);
    const controller = new AbortController();
    const started = performance.now();
    const chunks = [];
    let received = 0;
    let status = 0;  // once the response headers came
    let ended = false;
    const timers = [];
    // (time, bytes so far) a quarter second apart, over the stall window.
    const samples = [[started, 0]];

    const end = function (how, body) {
      if (ended) return;
      ended = true;
      timers.forEach(clearTimeout);
      timers.forEach(clearInterval);
      controller.abort();
      delete CarparkFetches.running[id];
      const elapsed = performance.now() - started;
      const size = body ? body.length : 0;
      const pointer = size ? _malloc(size) : 0;
      if (size) HEAPU8.set(body, pointer);
      _carparkFetchEnded(transport, id, how, status, pointer, size, elapsed, received);
      if (pointer) _free(pointer);
    };

    timers.push(setTimeout(function () { end(3); }, connectMs));
    timers.push(setTimeout(function () { end(5); }, totalSeconds * 1000));
    timers.push(setInterval(function () {
      const now = performance.now();
      samples.push([now, received]);
      while (samples.length > 1 && now - samples[1][0] >= stallSeconds * 1000) samples.shift();
      const oldest = samples[0];
      if (now - oldest[0] >= stallSeconds * 1000 &&
          received - oldest[1] < stallBytesPerSecond * stallSeconds) end(4);
    }, 250));

    // Chained promises rather than async functions: the build's JS tools read ES2015 only.
    const readBody = function (reader) {
      return reader.read().then(function (part) {
        if (ended) return;
        if (part.done) return end(0, carparkJoined(chunks, received));
        received += part.value.length;
        if (received > maxBodyBytes) return end(2);
        chunks.push(part.value);
        return readBody(reader);
      });
    };
    fetch(url, { signal: controller.signal, credentials: 'omit' }).then(function (response) {
      clearTimeout(timers[0]);
      status = response.status;
      if (status >= 400) return end(1);
      if (Number(response.headers.get('Content-Length')) > maxBodyBytes) return end(2);
      return readBody(response.body.getReader());
    }).catch(function () { end(6); });
    CarparkFetches.running[id] = { transport: transport, abandon: function () {
      ended = true;
      timers.forEach(clearTimeout);
      timers.forEach(clearInterval);
      controller.abort();
    } };
    return id;
  },

  // The transport is going: its fetches stop and tell it nothing more.
  fetchAbandon__deps: ['$CarparkFetches'],
  fetchAbandon: function (transport) {
    Object.keys(CarparkFetches.running).forEach(function (id) {
      const running = CarparkFetches.running[id];
      if (running.transport !== transport) return;
      running.abandon();
      delete CarparkFetches.running[id];
    });
  },
});
