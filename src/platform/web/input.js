// The engine's input queue on the JavaScript side (a --pre-js of the web build):
// the page, or the node driver, sends protocol lines with Module.sendLine; the
// platform layer's rawinput.cpp reads them as bytes and waits on them.
Module.vellInput = (function () {
  const encoder = new TextEncoder();
  const chunks = [];  // queued lines, encoded, each ending in a newline
  let offset = 0;     // bytes of chunks[0] already read
  let closed = false;
  let wake = null;    // resumes a read that is waiting
  // In a browser, a message to ourselves runs as soon as the tasks queued before
  // it have run, without the minimum delay that nested timers get; node has
  // setImmediate for the same.
  let channel = null;
  let resumeYield = null;

  function wakeReader() {
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  return {
    send(line) {
      chunks.push(encoder.encode(line + "\n"));
      wakeReader();
    },
    close() {
      closed = true;
      wakeReader();
    },
    finished() { return chunks.length === 0 && closed; },
    take(buffer, size) {
      let copied = 0;
      while (copied < size && chunks.length > 0) {
        const chunk = chunks[0];
        const count = Math.min(size - copied, chunk.length - offset);
        HEAPU8.set(chunk.subarray(offset, offset + count), buffer + copied);
        copied += count;
        offset += count;
        if (offset === chunk.length) {
          chunks.shift();
          offset = 0;
        }
      }
      return copied;
    },
    arrival() {
      return new Promise((resolve) => { wake = resolve; });
    },
    yieldNow() {
      if (typeof setImmediate === "function") return new Promise((resolve) => setImmediate(resolve));
      if (!channel) {
        channel = new MessageChannel();
        channel.port1.onmessage = () => resumeYield();
      }
      return new Promise((resolve) => {
        resumeYield = resolve;
        channel.port2.postMessage(0);
      });
    },
  };
})();

Module.sendLine = (line) => Module.vellInput.send(line);
Module.closeInput = () => Module.vellInput.close();
