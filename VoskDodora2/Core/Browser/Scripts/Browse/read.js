// Arguments: selector (empty when not given).
const root = selector ? bySelector(selector) : document.body;
const rendered = root ? (root.innerText ?? root.textContent ?? '') : '';
const text = rendered.replace(/[ \t]+\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
const links = root
    ? Array.from(root.querySelectorAll('a[href]')).filter(isVisible)
        .map((link) => (textOf(link) || '(no text)') + ' -> ' + link.href)
    : [];
return { ok: true, text, links, ...scrollInfo() };
