// A plain-text editor: a textarea with line numbers beside it and marks
// behind its lines (an error, a warning, a finding), kept in step with its
// scrolling. Lines never wrap, so line n is always at the same height.

export class Editor {
  constructor(root, { label, onInput, onCursor }) {
    this.root = root;
    root.classList.add('editor');
    root.innerHTML = `<div class="gutter" aria-hidden="true"><div class="gutter-marks"></div><pre class="numbers"></pre></div>
      <div class="code"><div class="marks" aria-hidden="true"></div>
      <textarea spellcheck="false" wrap="off" autocapitalize="off" autocomplete="off"></textarea></div>`;
    this.text = root.querySelector('textarea');
    this.text.setAttribute('aria-label', label);
    this.numbers = root.querySelector('.numbers');
    this.marks = root.querySelector('.marks');
    this.gutterMarks = root.querySelector('.gutter-marks');
    this.lineCount = 0;
    this.markList = [];
    this.text.addEventListener('input', () => {
      this.renumber();
      onInput?.();
    });
    this.text.addEventListener('scroll', () => this.follow());
    for (const event of ['keyup', 'click', 'select']) this.text.addEventListener(event, () => onCursor?.(this.cursorLine()));
    this.renumber();
  }

  get value() {
    return this.text.value;
  }

  set value(text) {
    this.text.value = text;
    this.text.scrollTop = 0;
    this.renumber();
    this.setMarks([]);
  }

  lineHeight() {
    return parseFloat(getComputedStyle(this.text).lineHeight) || 20;
  }

  renumber() {
    const count = this.text.value.split('\n').length;
    if (count === this.lineCount) return;
    this.lineCount = count;
    this.numbers.textContent = Array.from({ length: count }, (_, i) => i + 1).join('\n');
    this.follow();
  }

  follow() {
    const { scrollTop, scrollLeft } = this.text;
    this.numbers.style.transform = `translateY(${-scrollTop}px)`;
    this.gutterMarks.style.transform = `translateY(${-scrollTop}px)`;
    this.marks.style.transform = `translate(${-scrollLeft}px, ${-scrollTop}px)`;
  }

  // marks: [{ line (1-based), kind: 'error' | 'warning' | 'note', message, column }]
  setMarks(marks) {
    this.markList = marks;
    this.marks.replaceChildren();
    this.gutterMarks.replaceChildren();
    const top = parseFloat(getComputedStyle(this.text).paddingTop) || 0;
    const height = this.lineHeight();
    for (const mark of marks) {
      for (const [layer, cls] of [[this.marks, 'mark'], [this.gutterMarks, 'gutter-mark']]) {
        const element = document.createElement('div');
        element.className = `${cls} ${mark.kind}`;
        element.dataset.line = mark.line;
        element.style.top = `${top + (mark.line - 1) * height}px`;
        element.style.height = `${height}px`;
        layer.append(element);
      }
    }
    this.root.classList.toggle('has-error', marks.some((m) => m.kind === 'error'));
  }

  cursorLine() {
    return this.text.value.slice(0, this.text.selectionStart).split('\n').length;
  }

  lineText(line) {
    return this.text.value.split('\n')[line - 1] ?? '';
  }

  // Puts the cursor at the start of a line (and a column) and shows it.
  goTo(line, column = 1) {
    const lines = this.text.value.split('\n');
    let offset = 0;
    for (let i = 0; i < line - 1 && i < lines.length; ++i) offset += lines[i].length + 1;
    offset += Math.max(0, Math.min(column - 1, (lines[line - 1] || '').length));
    this.text.focus();
    this.text.setSelectionRange(offset, offset);
    const height = this.lineHeight();
    const wanted = (line - 1) * height;
    if (wanted < this.text.scrollTop || wanted > this.text.scrollTop + this.text.clientHeight - 2 * height) {
      this.text.scrollTop = Math.max(0, wanted - this.text.clientHeight / 3);
    }
    this.follow();
  }
}
