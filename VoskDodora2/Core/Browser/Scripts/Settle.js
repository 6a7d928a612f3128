// Gives a page a moment to finish drawing: its fonts (at most two seconds),
// two animation frames when it is drawn at all, then 300 ms.
// The body of an async function with the parameter useFrames.
if (document.fonts && document.fonts.ready) {
    try {
        await Promise.race([document.fonts.ready, new Promise((resolve) => setTimeout(resolve, 2000))]);
    } catch (error) {
        // A page without usable fonts settles all the same.
    }
}
if (useFrames) {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
}
await new Promise((resolve) => setTimeout(resolve, 300));
